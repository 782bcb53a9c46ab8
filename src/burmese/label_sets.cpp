/*
 * Holds the screens' fixed label texts as constant tables, with the two functions that turn a row
 * and a language into the string to show. SelectsBurmese reduces the stored setting to a yes or
 * no, and LabelText uses such an answer to choose between the Burmese and the English side of a
 * row. LabelSet matches rows to text elements by name alone, so a row's first field must equal the
 * name its element was bound under; a row without a match is skipped. The header repeats each
 * array's size, so adding or removing a row means changing the count in both places.
 */
#include "burmese/label_sets.h"

#include "burmese/display.h"

namespace burmese {

// Burmese is the default: both no value and "1" give true, and other text, such as "0" or "2",
// gives false. The comparison is on the exact string, so "01" would select English too. A caller
// should pass a missing key as nullopt, as StoreSelectsBurmese does after asking HasKey.
bool SelectsBurmese(const std::optional<std::string>& language) {
  return !language || *language == "1";
}

// In Burmese the text goes through Display and the suffix follows untouched: Bet1024 gets its
// converted word and then " 1024". In English the suffix is not used, so that row's English text,
// "Bet 1024", carries the number itself. The result is a new string, which the caller may move
// from, as Apply does.
std::optional<std::string> LabelText(const FixedLabel& label, bool burmese) {
  if (!burmese) {
    // Returning nothing differs from returning an empty string, which would blank the element.
    // StopnormalSpin is such a row: in English its element is left alone. The tables that are
    // Burmese in either language leave this field empty throughout, and LabelSet does not reach
    // this branch for them because it passes burmese as true.
    if (label.english.empty()) return std::nullopt;
    return std::string(label.english);
  }
  // The addition is plain text appended after the conversion, as the screen shows it.
  return Display(label.burmese) + std::string(label.suffix);
}

namespace labels {

// clang-format off
// BuffaloBurmese when the screen starts, whatever the language.
const std::array<FixedLabel, 6> kBuffaloAlways = {{
    {"ConfirmQuit", "သေချာပါတယ်။", "", ""},
    {"CancelQuit", "ပယ်ဖျက်ပါ", "", ""},
    {"QuitBarText", "ချစ်ရပါသောလူကြီးမင်း ဂိမ်းမှအနားယူတော့မည်ဆိုလျှင် အတည်ပြုသည် ကိုနှိပ်ပေးပါ။", "", ""},
    {"ConfirmQuitError", "သေချာပါတယ်။", "", ""},
    {"CancelQuitError", "ပယ်ဖျက်ပါ", "", ""},
    {"ErrorBarText", "ကွန်ရက်ချိတ်ဆက်မှုမအောင်မြင်ပါ၊ထပ်စမ်းကြည့်ပါ။", "", ""},
}};

// BuffaloBurmese by language; English is written without conversion.
const std::array<FixedLabel, 8> kBuffaloByLanguage = {{
    {"totalbet", "စုစုပေါင်းလောင်းကြေး", "Total Bet", ""},
    {"betMultiplyer", "လောင်ကြေးကို 88 ဖြင့်မြောက်သည်", "80 X Bet Multiplyer", ""},
    {"TotalWin", "စုစုပေါင်းအနိုင်ရရှိခြင်း", "Total Win", ""},
    {"Bet1024", "လောင်းကြေး", "Bet 1024", " 1024"},
    {"HighestBetTop", "အမြင့်ဆုံး", "Highest", ""},
    {"HighestBetBot", "လောင်းကြေး", "Bet", ""},
    {"Spin", "လှည့်ပါ", "Spin", ""},
    {"StopnormalSpin", "ရပ်ပါ", "", ""},
}};

// BurmeseMainMenu (lobby menus) by language.
const std::array<FixedLabel, 24> kMainMenu = {{
    {"SearchGames", "ဂိမ်းများရှာရန်", "Search Games", ""},
    {"Games", "ဂိမ်းများ", "Games", ""},
    {"Search", "ရှာရန်", "Search", ""},
    {"SearchGamesIn", "ဂိမ်းများရှာရန်", "Search Games", ""},
    {"Wallet", "ကျွန်ုပ်ပိုက်ဆံအိပ်", "Wallet", ""},
    {"Recent", "လက်တလော", "Recent", ""},
    {"Filters", "စစ်ထုတ်ရန်", "Filters", ""},
    {"Alls", "အကုန်", "All", ""},
    {"Deposit", "ငွေသွင်း", "Deposit", ""},
    {"Withdrawl", "ငွေထုတ်", "Withdrawl", ""},
    {"Transactions", "စာရင်းများ", "Transactions", ""},
    {"Profile", "အကောင့်ပြင်ဆင်", "Edit Profile", ""},
    {"Password", "လျှို့ဝှက်နံပါတ်", "Password", ""},
    {"ChangePassword", "လျိုဝှက်နံပါတ်ချိန်းရန်", "Change Passwod", ""},
    {"AboutApps", "ဆော့ဝဲလ်အကြောင်း", "About Apps", ""},
    {"TermsAndCondition", "စည်းကမ်းနှင့်သတ်မှတ်ချက်များ", "Terms And Conditions", ""},
    {"Setting", "ကိရိယာ", "Settings", ""},
    {"Logout", "ထွက်ရန်", "LogOut", ""},
    {"ChangePasswordHead", "လျို့ဝှက်နံပါတ်ချိန်းရန်", "Change Password", ""},
    {"OldPassword", "လျို့ဝှက်နံပါတ်အဟောင်း", "Old Password", ""},
    {"NewPassword", "လျို့ဝှက်နံပါတ်အသစ်", "New Password", ""},
    {"ConfirmNewPassword", "လျို့ဝှက်နံပါတ်အသစ် ပြန်၍ရိုက်ထည့်ပေးပါ", "Confirm New Password", ""},
    {"Confirm", "အတည်ပြုရန်", "Confirm", ""},
    {"BotText", "အဆင့်မြင့် ကုဒ်ဝှက်စနစ်ဖြင့် လုံခြုံသော ငွေပေးငွေယူ", "Secure transactions with advanced encryption", ""},
}};

// AcitivityCenterBurmese and DailyBonusBurmese, when created: the same six texts.
const std::array<FixedLabel, 6> kActivityCenter = {{
    {"Time", "အချိန်", "", ""},
    {"Condition", "အခြေအနေ", "", ""},
    {"Vip", "Vip 1 သို့မဟုတ် ထိထက်ပိုသည်", "", ""},
    {"MiddleBar", "အချိန်ပိုကစားလေငွေသားပြန်အမ်းငွေပိုရလေဖြစ်သည်", "", ""},
    {"RedText", "ဆုများကို 24 နာရီတစ်ကြိမ်ထုတ်ပေးမည်ဖြစ်ပြီး ဆုများကို 24 နာရီသိမ်းဆည်းထားမည်ဖြစ်သည်", "", ""},
    {"GoldText", "ဒဂ်ါးများကိုအလိုလျောက်ထည့်သည်။", "", ""},
}};

// BankPanelToBurmese (wallet-to-bank panel), when created.
const std::array<FixedLabel, 5> kBankPanel = {{
    {"CurrehtBalanceText", "လက်ရှိငွေပမာဏ", "", ""},
    {"BankBalanceText", "ဘဏ်သေတ္တာငွေပမာဏ", "", ""},
    {"GoldCurrentBalanceText", "လက်ရှိသတ်မှတ်ထားသောငွေပမာဏ", "", ""},
    {"GoldBankBalanceText", "လုံခြုံသောသွင်းငွေပမာဏကိုစုဆောင်းပါ", "", ""},
    {"AmountText", "ငွေပမာဏ", "", ""},
}};

// DepoDrawTextToBurmese (deposit panel), when created.
const std::array<FixedLabel, 8> kDepositPanel = {{
    {"Copy1", "ကူးယူပါ", "", ""},
    {"Copy2", "ကူးယူပါ", "", ""},
    {"BankAcc", "ဘဏ်အသုံးပြုသူအမည်", "", ""},
    {"BankPhone", "ဘဏ်ကဒ်နံပါတ်", "", ""},
    {"SixDigits", "ငွေလွဲပြေစာရဲ့နောက်ဆုံးဂဏန်း 5 လုံးဖြည့်ပါ", "", ""},
    {"UserName", "ကျေးဇူးပြ၍ငွေပေးချေသူ၏အမည်ကိုရိုက်ထည့်ပါ", "", ""},
    {"DepoBalance", "ငွေသွင်းသည့်ပမာဏ", "", ""},
    {"LongText", "ကျေးဇူးပြု၍ငွေလွှဲပြေစာမှာပါသောလုပ်ငန်းစဉ်နံပါတ်နောက်ဆုံးဂဏန်း၅လုံးကိုပေးပို့ပြီးပါကသင်၏ဒဂ်ါးများကိုအကောင့်ထဲသို့အလိုအလျောက်ထည့်ပေးပါလိမ့်မည်။ကျေးဇူးပြု၍ငွေတခါသွင်းမည်ဆိုတိုင်းဂိမိးထဲသို့ဝင်ကြည့်ပေးပါရန်သတိပေးကြေညာအပ်ပါသည်။(စာရင်းများကိုထပ်ခါထပ်ခါမတင်ကြရန်သတိပေးအပ်ပါသည်။", "", ""},
}};

// ProfileTextToBurmese, when created.
const std::array<FixedLabel, 2> kProfilePanel = {{
    {"NameSub", "နာမည်", "", ""},
    {"AccNametoBurmese", "အကောင့်နာမည်", "", ""},
}};

// LoadingTexts.loadingMessages: one is drawn at random each time the loading screen shows.
const std::array<std::string_view, 3> kLoadingMessages = {
    "Sever လူများပါက စောင်ဆိုင်းချိန်အနည်းငယ်ကြာမြင့်နိုင်ပါသည်။",
    "ချိတ်ဆက်နေပါသည် ခေတ္တစောင့်ဆိုင်းပေးပါ။",
    "ပထမအကြိမ် ဂိမ်းထဲဝင်သောအခါအနည်းငယ်ကြာမြင့်နိုင်ပါသည်။",
};
// clang-format on

}  // namespace labels
}  // namespace burmese
