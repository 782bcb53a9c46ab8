/*
 * Holds the wallet's user-visible wording as compile-time string views over literals, so a view
 * stays valid for the whole run and can be passed around freely. Screens pick a constant directly,
 * except for the withdrawal checks, whose messages are chosen by RefusalMessage. Amounts inside
 * the sentences are plain text and do not follow the constants in the rules header.
 */
#pragma once
// The wallet screens' fixed Burmese messages and labels, shown through the display conversion.
#include <string_view>

namespace wallet::texts {

// Deposit: amount below 2000 or not a whole number.
inline constexpr std::string_view kDepositMinimum = "သွင်းငွေသည်2ထောင်ရဲ့အောက်မရပါ။";
inline constexpr std::string_view kNameCopied = "အမည်ကူးယူချင်းအောင်မြင်ပါသည်။";
inline constexpr std::string_view kNumberCopied = "နံပါတ်ကူးယူချင်းအောင်မြင်ပါသည်။";
inline constexpr std::string_view kDepositSent = "ငွေသွင်းအောင်မြင်ပါသည်";
inline constexpr std::string_view kDepositFailed = "ငွေသွင်းမအောင်မြင်ပါ သို့မဟုတ် ခေတ္တစောင့်ဆိုင်းပါ";
// Withdrawal screen labels.
inline constexpr std::string_view kAmountLabel = "ငွေ";
inline constexpr std::string_view kBankLabel = "ဘဏ်";
inline constexpr std::string_view kWithdrawAmountLabel = "ငွေထုတ်ပမာဏ";
inline constexpr std::string_view kConfirmLabel = "အတည်ပြုရန်";
inline constexpr std::string_view kNameLabel = "နာမည်";
inline constexpr std::string_view kPhoneLabel = "ဖုန်းနံပါတ်";
inline constexpr std::string_view kBankAccountLabel = "ဘဏ်အကောင့်";
inline constexpr std::string_view kBindLabel = "ချည်ပါ";
// Withdrawal checks, in their order.
inline constexpr std::string_view kEnterAmount = "ပိုက်ဆံရိုက်ထည့်ပါ";
// The 10000 is written out by hand and has to be kept equal to kMinimumWithdrawal.
inline constexpr std::string_view kWithdrawMinimum = "ထုတ်ငွေသည် 10000 ထက်နည်းမရပါ";
// Shown when the stored phone number is empty; the check does not read a field on the screen.
inline constexpr std::string_view kEnterPhone = "ဖုန်းနံပါတ်ရိုက်ထည့်ပါ";
// Shown when the stored bank name setting is empty.
inline constexpr std::string_view kEnterHolder = "ငွေထုတ်သူအကောင့်ရိုက်ထည့်ပါ";
inline constexpr std::string_view kWithdrawSent = "ငွေထုတ်ခြင်းအောင်မြင်ပါတယ်";
// Used for every outcome of the payout request other than Success.
inline constexpr std::string_view kWithdrawFailed = "ငွေထုတ်မအောင်မြင်ပါ";
// Bank-card form.
inline constexpr std::string_view kDebitCardAdvice =
    "ကျေးဇူးပြု၍ ဒက်ဘစ်ကဒ်ကိုသုံးပါ၊ခရက်ဒစ်ကဒ်မသုံးပါနှင့်၊ခရက်ဒစ်ကဒ်သည်ပုံမှန်ငွေလက်ခံနိုင်ခြင်းမရှိပါ";
inline constexpr std::string_view kEnterBankAccount =
    "ကျေးဇူးပြု၍ ဘဏ်အကောင့်လူကြီးမင်း ဘဏ်အကောင့်ကိုမှန်ကန်စွာထည့်သွင်းပေးပါ";
// History rows and the detail pop-up.
inline constexpr std::string_view kBankCardCell = "ဘဏ်ကတ်";
inline constexpr std::string_view kDetailsCell = "အသေးစိတ်";
// This and the following detail labels end in a colon and a space because the value is appended
// directly after them.
inline constexpr std::string_view kDetailDate = "ငွေသားထုတ်ယူသည့်အချိန်: ";
inline constexpr std::string_view kDetailStatus = "အခြေအနေ: ";
inline constexpr std::string_view kDetailName = "ဘဏ်ကဒ်အမည်: ";
inline constexpr std::string_view kDetailPhone = "ဖုန်းနံပါတ်: ";
inline constexpr std::string_view kDetailAmount = "ငွေထုတ်ပမာဏ: ";
// Transfer panel.
inline constexpr std::string_view kTransferAmountMissing = "ကျေးဇူးပြု၍ငွေပမာဏကိုရိုက်ထည့်ပါ။!!!";
inline constexpr std::string_view kTransferDone = "လုပ်ဆောင်ချက် အောင်မြင်သည်";

}  // namespace wallet::texts
