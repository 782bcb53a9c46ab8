// The profile dialogs in the real lobby scene: the binding form's checks and answer handling,
// the picture choice, the once-only name and the device-only icon.
#include <gtest/gtest.h>

#include "burmese/display.h"
#include "lobby/bind_account.h"
#include "lobby/edit_cover.h"
#include "lobby/edit_name_to_burmese.h"
#include "lobby/profile_icon_selector.h"
#include "lobby/profile_rules.h"
#include "widgets/toggle_switch.h"
#include "tests/lobby/lobby_login/lobby_fixture.h"

namespace lobby::testing {
namespace {

constexpr const char* kBind = "/api/v1/user/auth/bind-account";
constexpr const char* kPicture = "/api/v1/user/auth/profile/update";
constexpr const char* kName = "/api/v1/user/auth/fullname/update";

TEST(BindFormChecks, NameAndPasswordLengthsAndTheConfirmation) {
  struct Case {
    const char *name, *password, *confirm;
    const char* log;  // nullptr: accepted; "" refused without a log line
  };
  // The length checks come before the comparison of the two passwords: "1234" against four spaces
  // is reported as a length problem, while "1234" against "12345" reaches the mismatch.
  const Case cases[] = {
      {"abc", "12345678", "12345678", "Name is required"},
      {"    ", "12345678", "12345678", "Name is required"},
      {"abcd", "12345678", "12345678", nullptr},  // 4 passes
      {"abcd", "123", "123", "Phone is required"},
      {"abcd", "1234", "    ", "Phone is required"},
      {"abcd", "1234", "1234", nullptr},  // 4 passes although the label advises 8 to 16
      {"abcd", "1234", "12345", ""},
      {"ကကက", "1234", "1234", "Name is required"},  // three UTF-16 units
      {"😀😀", "1234", "1234", nullptr},              // two characters, four UTF-16 units
  };
  // The limit of four counts UTF-16 units, not bytes: the three Burmese letters take nine bytes in
  // UTF-8 and are still refused.
  for (const Case& c : cases) {
    auto problem = CheckBindForm(c.name, c.password, c.confirm);
    if (!c.log) {
      EXPECT_FALSE(problem) << c.name << " " << c.password;
      continue;
    }
    ASSERT_TRUE(problem) << c.name << " " << c.password << " " << c.confirm;
    EXPECT_EQ(problem->logLine, c.log);
    // An empty expected log line marks the mismatch case, which has its own message; rows with a
    // log line share the length message.
    EXPECT_EQ(problem->message, *c.log ? kBindLengthMessage : kBindMismatchMessage);
  }
}

// Runs the dialogs inside the lobby scene for a player whose token is already stored. Tests call
// Open and Finish first, then Show to bring up a pop-up, and read the outcome from the recorded
// requests, the lobby's error text and the settings.
class ProfileDialogsTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    secure.Set("LongLiveTokens", "player-token");
  }
  // Dereferences the instance directly, so the lobby scene must be loaded before this is called.
  UserMenu& Menu() { return *UserMenu::Instance(); }
  // Finds a dialog's component on its window. The reference stays usable after the pop-up closes,
  // because closing deactivates the backdrop and does not destroy the window.
  template <class T>
  T& Dialog(const engine::Weak<engine::GameObject>& window) {
    return *window->GetComponent<T>();
  }
  // Opens a pop-up and lets its animation and the dialog's first showing run.
  void Show(void (UserMenu::*open)()) {
    (Menu().*open)();
    // Longer than the 0.3 second opening animation, so the window is at full size when the test
    // goes on.
    t.Seconds(0.4f);
  }
  // Counts by path over the whole test, whatever the HTTP method. Where a path may have been
  // requested earlier, compare with a count taken beforehand.
  std::size_t SentTo(const std::string& path) const {
    std::size_t n = 0;
    for (const auto& r : http.requests()) n += platform::HttpUrlPath(r.url) == path;
    return n;
  }
  // Returns the body of the first request to the path, not the latest one.
  std::string Body(const std::string& path) const {
    for (const auto& r : http.requests())
      if (platform::HttpUrlPath(r.url) == path) return {r.body.begin(), r.body.end()};
    // Keeps a request that was not sent apart from one sent with an empty body.
    return "<none>";
  }
  void Type(const engine::Weak<engine::InputField>& field, const std::string& text) {
    field->SetText(text);
  }
  // The dialogs report their messages through the lobby's error text, not through a text of their
  // own.
  std::string Shown() { return Text(login->ErrorText); }
};

TEST_F(ProfileDialogsTest, BindingRefusesADifferentConfirmationAndSendsNothing) {
  Open();
  Finish();
  Show(&UserMenu::BindAccountShowPopup);
  auto& bind = Dialog<BindAccount>(Menu().BindAccountObject);
  EXPECT_EQ(Text(bind.NameText), burmese::Display("အကောင့်နာမည်"));
  EXPECT_EQ(Text(bind.ConfirmButton), burmese::Display("သေချာပါတယ်။"));
  Type(bind.Name, "player7");
  Type(bind.Password, "pass1234");
  // Name and password both pass the length check, so the extra 5 is the one thing left to refuse.
  Type(bind.ConfirmPassword, "pass12345");
  bind.UserBind();
  t.Frames(3);
  EXPECT_EQ(SentTo(kBind), 0u);
  EXPECT_EQ(Shown(), burmese::Display("နှစ်ကြိမ်ထည့်သောစကားဝှက်မတူပါ"));

  // The passwords still differ here, yet the message is the one about length: the name is checked
  // before the confirmation is compared.
  Type(bind.Name, "abc");
  bind.UserBind();
  EXPECT_EQ(Shown(), burmese::Display("4 မှ 12 ဂဏန်းများ"));
  EXPECT_TRUE(t.log.Contains("Name is required"));
  EXPECT_EQ(SentTo(kBind), 0u);
}

// With status 200 and a readable body, the dialog treats the bind as done even though an error
// code is present: it shows the server's message, closes, and hides both bind buttons in the
// lobby.
TEST_F(ProfileDialogsTest, ATwoHundredAnswerCarryingAnErrorCodeStillClosesTheDialog) {
  Open();
  Finish();
  ASSERT_TRUE(Active(login->BindAccount));  // a guest: the fixture's user has no name
  Script(platform::HttpMethod::Put, kBind, 200,
         R"({"timestamp":"t","errorCode":"USERNAME_TAKEN","data":null,"message":"Taken already"})");
  Show(&UserMenu::BindAccountShowPopup);
  auto& bind = Dialog<BindAccount>(Menu().BindAccountObject);
  Type(bind.Name, "player7");
  Type(bind.Password, "Secret-4321");
  Type(bind.ConfirmPassword, "Secret-4321");
  bind.UserBind();
  t.Seconds(0.5f);
  ASSERT_EQ(SentTo(kBind), 1u);
  // Compared as text, so the order of the fields matters as well as their values.
  EXPECT_EQ(Body(kBind),
            R"({"username":"player7","password":"Secret-4321","confirmPassword":"Secret-4321"})");
  EXPECT_EQ(Shown(), burmese::Display("Taken already"));
  EXPECT_FALSE(UserMenu::IsOpen(Menu().BindAccountPanel));
  EXPECT_FALSE(Active(login->BindAccount));
  EXPECT_FALSE(Active(login->BindAccountProfile));
  EXPECT_FALSE(Active(login->LoadingScreen));
  // The password is in neither the log nor the settings.
  EXPECT_FALSE(t.log.Contains("Secret-4321"));
  // Shows that the answer was logged, so the missing password above is not merely the result of an
  // empty log.
  EXPECT_TRUE(t.log.Contains("Raw Response: "));
  for (const char* key : {"Password", "Username", "UserName"})
    EXPECT_EQ(settings.GetString(key, "").find("Secret"), std::string::npos);
}

TEST_F(ProfileDialogsTest, BindingWithoutNetworkOrWithAnHtmlAnswerShowsItsMessage) {
  Open();
  Finish();
  Show(&UserMenu::BindAccountShowPopup);
  auto& bind = Dialog<BindAccount>(Menu().BindAccountObject);
  Type(bind.Name, "player7");
  Type(bind.Password, "1234");
  Type(bind.ConfirmPassword, "1234");
  // Cut after the lobby has loaded, so the missing network affects just the bind request.
  t.app().reachability = engine::NetworkReachability::NotReachable;
  bind.UserBind();
  t.Frames(2);
  EXPECT_EQ(SentTo(kBind), 0u);
  EXPECT_EQ(Shown(), burmese::Display("အင်တာနက်ချိတ်ဆက်မှု မရှိပါ"));

  t.app().reachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  Script(platform::HttpMethod::Put, kBind, 200, "<html>gateway</html>");
  // The form still holds the values typed above; a refused attempt does not clear them.
  bind.UserBind();
  t.Seconds(0.3f);
  EXPECT_EQ(Shown(), burmese::Display("တစ်ခုခုမှားနေပါသည်"));
  // Unlike the readable 200 answer with an error code, one that cannot be parsed leaves the dialog
  // open for another try.
  EXPECT_TRUE(UserMenu::IsOpen(Menu().BindAccountPanel));
}

TEST_F(ProfileDialogsTest, PictureChoiceIgnoresIndicesOutsideTheSetAndStoresTheAnswer) {
  Open();
  Finish();  // the fixture's user record stores picture 2
  Script(platform::HttpMethod::Put, kPicture, 200,
         R"({"data":{"selectedProfile":2,"longLiveToken":"tok-secret"},"message":"Saved"})");
  Show(&UserMenu::EditProfileShowPopup);
  auto& cover = Dialog<EditCover>(Menu().EditProfileObject);
  EXPECT_EQ(cover.selectedIndex, 2);
  EXPECT_EQ(cover.ProfileImage->sprite, cover.iconImages[2]);
  EXPECT_EQ(Text(cover.EditText), burmese::Display("သင့်၏ခေါင်းစဉ်ဓာတ်ပုံကိုရွေးပါ"));
  // The two nearest indices outside the set, one below the first picture and one past the last.
  // Both must leave the selection at 2.
  cover.SelectIcon(-1);
  cover.SelectIcon(static_cast<int>(cover.iconImages.size()));
  EXPECT_EQ(cover.selectedIndex, 2);
  // Confirming before any selection sends the stored index.
  cover.ConfirmSelection();
  t.Seconds(0.5f);
  EXPECT_EQ(Body(kPicture), R"({"profile":2})");
  // The answer carries a token, which must stay out of the log even though the request succeeded.
  EXPECT_FALSE(t.log.Contains("tok-secret"));

  Script(platform::HttpMethod::Put, kPicture, 200,
         R"({"data":{"selectedProfile":5},"errorCode":"","message":"Saved"})");
  Show(&UserMenu::EditProfileShowPopup);
  // The same component is used again after its window was closed and reopened.
  cover.SelectIcon(5);
  cover.ConfirmSelection();
  t.Seconds(0.5f);
  // The stored setting and both lobby pictures take the new index; the earlier checks used 2, so 5
  // can come only from this second round.
  EXPECT_EQ(settings.GetInt("Profile", -1), 5);
  EXPECT_EQ(login->ProfileImage->sprite, cover.iconImages[5]);
  EXPECT_EQ(login->ProfileInImage->sprite, cover.iconImages[5]);
  EXPECT_EQ(Shown(), burmese::Display("Saved"));
  EXPECT_FALSE(UserMenu::IsOpen(Menu().EditProfilePanel));
}

// Takes one dialog through three attempts: an empty name that sends nothing, a refusal by the
// server, and a success that removes the edit button.
TEST_F(ProfileDialogsTest, NameIsSetOnceAndARefusalKeepsTheDialogOpen) {
  Open();
  Finish();
  Show(&UserMenu::ChangeNameShowPopup);
  auto& name = Dialog<EditNameToBurmese>(Menu().ChangeNameObject);
  EXPECT_EQ(Text(name.Onetime), burmese::Display("အကောင့်ကိုတစ်ကြိမ်သာပြုပြင်နိုင်သည်"));
  name.UpdateName();  // empty
  EXPECT_EQ(Shown(), burmese::Display("နာမည်အတိုခေါက်အသစ်ကိုရေးထည့်ပါ"));
  EXPECT_EQ(SentTo(kName), 0u);

  Script(platform::HttpMethod::Put, kName, 409,
         R"({"errorCode":"NAME_ALREADY_SET","message":"The name can only be set once"})");
  Type(name.NameInput, "Mg Mg");
  name.UpdateName();
  t.Seconds(0.3f);
  // For a 409 the player sees the dialog's fixed failure text and not the server's own message.
  EXPECT_EQ(Shown(), burmese::Display("နာမည်ချိန်းခြင်းမအောင်မြင်ပါ"));
  EXPECT_TRUE(UserMenu::IsOpen(Menu().ChangeNamePanel));
  EXPECT_TRUE(t.log.Contains("Request failed: "));

  Script(platform::HttpMethod::Put, kName, 200, R"({"message":"Name updated"})");
  // Loading the lobby may already have fetched the user record, so the check below counts from
  // here.
  const std::size_t before = SentTo(kMe);
  name.UpdateName();
  t.Seconds(0.5f);
  // Body gives the first request, here the refused one. The second attempt goes out without the
  // name being typed again.
  EXPECT_EQ(Body(kName), R"({"fullName":"Mg Mg"})");
  EXPECT_EQ(Shown(), burmese::Display("နာမည်ချိန်းခြင်းအောင်မြင်ပါသည်"));
  EXPECT_EQ(Text(name.FullName), "Mg Mg");
  // With the edit button hidden, the lobby no longer offers the change.
  EXPECT_FALSE(Active(login->EditUserName));
  EXPECT_FALSE(UserMenu::IsOpen(Menu().ChangeNamePanel));
  EXPECT_EQ(SentTo(kMe), before + 1);  // the lobby's user record is fetched again
}

// The device icon is kept apart from the account picture: choosing it writes a local setting and
// sends nothing to the picture address.
TEST_F(ProfileDialogsTest, DeviceIconIsStoredLocallyAndTinted) {
  Open();
  Finish();
  Show(&UserMenu::UserProfileShowPopup);
  auto* selector = Menu().UserprofileObject->GetComponent<ProfileIconSelector>();
  ASSERT_NE(selector, nullptr);
  // Opened by hand, so that finding it hidden below shows that the click closed it.
  selector->SelectImagePanel->SetActive(true);
  selector->OnIconClicked(3);
  EXPECT_EQ(settings.GetInt("UserProfileIcon", -1), 3);
  EXPECT_EQ(selector->ProfileImage->sprite, selector->iconImages[3]->sprite);
  EXPECT_EQ(selector->iconImages[3]->color, ProfileIconSelector::kSelected);
  EXPECT_EQ(selector->iconImages[0]->color, ProfileIconSelector::kNormal);
  EXPECT_FALSE(Active(selector->SelectImagePanel));
  EXPECT_TRUE(t.log.Contains("Selected icon index: 3"));
  EXPECT_EQ(SentTo(kPicture), 0u);
}

TEST_F(ProfileDialogsTest, SettingsSwitchesStoreMusicClicksAndLanguage) {
  Open();
  Finish();
  Show(&UserMenu::UserSettingShowPopup);
  auto toggle = [&](const char* name) {
    return Menu().UserSettingObject->Find(name)->GetComponent<widgets::ToggleSwitch>();
  };
  // The buttons under Menu carry the names of the operations they call, so the spelling here has
  // to match those names exactly.
  auto caption = [&](const char* button) {
    return login->MainMenuScreen->Find(std::string("Menu/") + button + "/Text")
        ->GetComponent<engine::Text>()
        ->text;
  };
  EXPECT_TRUE(toggle("MusicSwitch")->CurrentValue);
  EXPECT_EQ(caption("DepositSettinngShowPopup"), burmese::Display("ငွေသွင်း"));
  // A reference to the live list: the entries added by the toggles below show up in it.
  const auto& calls = t.audio().calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Play background 0.45 loop"), calls.end());

  toggle("MusicSwitch")->Toggle();
  toggle("ClickSwitch")->Toggle();
  toggle("LanguageSwitch")->Toggle();
  // The two audio keys store the opposite of the switch: turning a switch off writes 1.
  EXPECT_EQ(settings.GetInt("SceneAudioDisabled", -1), 1);
  EXPECT_EQ(settings.GetInt("ButtonAudioDisabled", -1), 1);
  // The language is stored as text: "0" shows English captions and "1" Burmese ones.
  EXPECT_EQ(settings.GetString("Language", ""), "0");
  // The click and language switches were toggled after the music, so neither of them may add an
  // audio call.
  EXPECT_EQ(calls.back(), "Stop background");
  EXPECT_EQ(caption("DepositSettinngShowPopup"), "Deposit");
  EXPECT_EQ(caption("UserSettingShowPopup"), "Settings");

  toggle("LanguageSwitch")->Toggle();
  EXPECT_EQ(settings.GetString("Language", ""), "1");
  EXPECT_EQ(caption("UserSettingShowPopup"), burmese::Display("ကိရိယာ"));
}

}  // namespace
}  // namespace lobby::testing
