// VIP progress, the bonus check, the claims with their count-up, and the VIP panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "burmese/display.h"
#include "lobby/lobby_rules.h"
#include "lobby/login_page.h"
#include "lobby/vip_controller.h"
#include "scenes/lobby/lobby_scene.h"
#include "session/settings_keys.h"
#include "tests/lobby/lobby_login/lobby_fixture.h"
#include "tests/session/support/http_requests.h"

namespace lobby::testing {
namespace {

namespace keys = session::keys;

// Lobby tests in a fixed time zone and with a stored token. Both are set before a test opens the
// lobby, since the dates and the claim requests depend on them.
class VipTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    // Yangon time, so converting the server's UTC time to local time changes the day.
    const char* tz = std::getenv("TZ");
    // An optional keeps an unset TZ apart from one set to an empty string, so TearDown can restore
    // either state.
    savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "MMT-6:30", 1);
    tzset();
    // Comes back in the claim requests as "Bearer stored-token".
    secure.Set(keys::LongLiveTokens, "stored-token");
  }
  void TearDown() override {
    if (savedTz_)
      setenv("TZ", savedTz_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    LobbyTest::TearDown();
  }
  std::optional<std::string> savedTz_;
};

TEST_F(VipTest, ProgressStoresTheNextLevelAndTruncatesPoints) {
  struct Case {
    int current, next;
    double points;
    // badge: whether the lobby shows the VIP badge, which level 0 does not get. stored: whether
    // progress reaches the settings.
    bool badge, stored;
    // Points lose their fraction and are not rounded: 1234.9 is stored as 1234.
    int storedPoints, required;
  } cases[] = {
      {2, 3, 1234.9, true, true, 1234, 3000},
      {0, 1, 12.5, false, true, 12, 1000},
      {6, 7, 9999, true, false, 0, 0},  // no level 7 in the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    // Gives each row a fresh fixture within one test. TearDown comes first so that SetUp saves the
    // real time zone again and not the test's own.
    TearDown();
    SetUp();
    // Clears the settings and saves the empty state, so that a key found below was written by this
    // row.
    settings.DeleteAll();
    settings.Save();
    // Holds just this row's answer. The scene keeps a pointer to it, so the scene has to be
    // replaced before the client goes out of scope.
    platform::FakeHttpClient fresh;
    fresh.Script(platform::HttpMethod::Get, kVip, {200, VipAnswer(c.current, c.next, c.points)});
    t.log.sink().Clear();
    t.LoadScene(
        [&](engine::Scene& scene) {
          login = scenes::BuildLobbyScene(scene, {{&settings, &secure, &fresh}});
        },
        kLobbyScene);
    t.Seconds(4.0f);
    EXPECT_EQ(Active(login->ProfileVip), c.badge);
    if (c.badge) {
      EXPECT_EQ(Text(login->ProfileVipLevel), std::to_string(c.current));
    }
    // When the next level is missing from the table nothing is stored, not even the current level;
    // the log line is the sign of it.
    EXPECT_EQ(settings.Saved().Has(keys::NextLevel), c.stored);
    if (c.stored) {
      EXPECT_EQ(settings.Saved().GetInt(keys::CurrentLevel, -1), c.current);
      EXPECT_EQ(settings.Saved().GetInt(keys::NextLevel, -1), c.next);
      EXPECT_EQ(settings.Saved().GetInt(keys::CurrentPoints, -1), c.storedPoints);
      EXPECT_EQ(settings.Saved().GetInt(keys::NextLevelPoints, -1), c.required);
      EXPECT_TRUE(t.log.Contains("Next VIP Level: " + std::to_string(c.next) +
                                 ", Points Required: " + std::to_string(c.required)));
    } else {
      EXPECT_TRUE(t.log.Contains("Next VIP level not found in vipLevels list."));
    }
    // Unloads the lobby while its client still exists.
    t.LoadScene([](engine::Scene&) {}, "Elsewhere");
  }
}

TEST_F(VipTest, BonusCheckSetsBothBonusesWithTheServersLocalDate) {
  // The third entry's type is in lower case and must not replace daily bonus 11: types are matched
  // with their exact case.
  Script(kBonusCheck, 200,
         BonusAnswer("2026-03-04T20:00:00Z", {R"({"id":11,"bonusType":"DAILY","bonusAmount":5})",
                                              R"({"id":12,"bonusType":"WEEKLY","bonusAmount":9})",
                                              R"({"id":13,"bonusType":"daily"})"}));
  Open();
  // Until the answers have been handled, neither bonus is offered.
  EXPECT_FALSE(Active(login->DailyTurnOverBonusPanel));
  EXPECT_FALSE(Active(login->WeeklyBoxMoveAnimation));
  Finish();
  // The ids arrive as JSON numbers and are kept as text, ready to be put into the claim's path.
  EXPECT_EQ(login->DailyBonusId, "11");
  EXPECT_EQ(login->WeeklyBonusId, "12");
  // 20:00 UTC is already the next day in Yangon.
  EXPECT_EQ(Text(login->DateText), "2026-03-05 - 2026-03-05");
  EXPECT_EQ(Text(login->WeeklyDateText), "2026-03-05 - 2026-03-05");
  EXPECT_TRUE(Active(login->DailyTurnOverBonusPanel));
  EXPECT_TRUE(Active(login->WeeklyBoxMoveAnimation));
  // The moving box and the resting box are alternatives: a waiting bonus shows the first and hides
  // the second.
  EXPECT_FALSE(Active(login->WeeklyBoxNormal));
}

// With no bonus to take a date from, both texts fall back to the device's current day in the
// test's time zone.
TEST_F(VipTest, WithoutBonusesBothDatesShowToday) {
  Open();
  Finish();
  const std::string today = DateRangeText(LocalToday());
  EXPECT_EQ(Text(login->DateText), today);
  EXPECT_EQ(Text(login->WeeklyDateText), today);
  EXPECT_EQ(login->DailyBonusId, "");
  EXPECT_FALSE(Active(login->DailyTurnOverBonusPanel));
}

TEST_F(VipTest, ClaimOpensThePiggyBankThenCountsUpOverThreeSeconds) {
  struct Case {
    bool weekly;
    const char* path;
  } cases[] = {{false, "/api/v1/user/vip/bonus/11/claim"},
               {true, "/api/v1/user/vip/bonus/12/claim"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weekly ? "weekly" : "daily");
    // These flags are static and outlive the scene, so without the reset the second round would
    // open the lobby as a return visit.
    Login::hasShown = Login::slotsLoaded = Login::fishLoaded = false;  // a new process
    Script(kBonusCheck, 200,
           BonusAnswer("2026-03-04T05:06:07Z",
                       {R"({"id":11,"bonusType":"DAILY"})", R"({"id":12,"bonusType":"WEEKLY"})"}));
    Script(platform::HttpMethod::Post, c.path, 200,
           R"({"data":{"claimedBonus":true,"bonusAmount":150}})");
    Open();
    Finish();
    UserMenu* menu = UserMenu::Instance();
    // From here on the daily and weekly claims run through the same checks, each with its own
    // text, backdrop and window.
    auto& text = c.weekly ? login->WeeklyPiggyBankText : login->PiggyBankText;
    auto& backdrop = c.weekly ? menu->WeeklyPiggyBankPanel : menu->PiggyBankPanel;
    auto& window = c.weekly ? menu->WeeklyPiggyBankObject : menu->PiggyBankObject;
    c.weekly ? login->ClaimWeeklyBonus() : login->ClaimBonus();
    EXPECT_TRUE(Active(login->LoadingScreen));
    // The request is sent inside the claim call itself, so it can be inspected before a frame has
    // passed.
    auto claim = session::testing::LastTo(http, c.path);
    ASSERT_TRUE(claim);
    // The path alone says which bonus is claimed.
    EXPECT_TRUE(claim->body.empty());
    EXPECT_EQ(session::testing::HeaderOf(*claim, "Authorization"), "Bearer stored-token");
    t.Frames(1);
    EXPECT_FALSE(Active(login->LoadingScreen));
    // The box changes to its resting state as soon as the answer arrives, before the count has
    // run.
    EXPECT_FALSE(Active(c.weekly ? login->WeeklyBoxMoveAnimation : login->BoxMoveAnimation));
    EXPECT_TRUE(Active(c.weekly ? login->WeeklyBoxNormal : login->BoxNormal));
    EXPECT_TRUE(Active(backdrop));
    EXPECT_EQ(Text(text), "0.0");  // the count waits for the window to open
    // Waits for exactly 1, which works because the opening animation ends on that value and not
    // merely near it.
    t.TickUntil([&] { return window->transform().localScale.x == 1.0f; });
    t.Frames(1);
    std::vector<float> shown;
    // The limit of 200 frames ends the loop if the count sticks; about 180 are expected.
    for (int frame = 0; frame < 200 && Text(text) != "150.0"; ++frame) {
      shown.push_back(std::stof(Text(text)));
      t.Frames(1);
    }
    // 3 s at 60 frames a second, rising all the way.
    EXPECT_NEAR(static_cast<double>(shown.size()), 180.0, 2.0);
    // At 150 in 180 frames the value grows by about 0.83 a frame, enough for the one-decimal text
    // to change each time.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_LT(shown.back(), 150.0f);
    EXPECT_EQ(Text(text), "150.0");
    // The success line is logged at the end of the claim, once the count is done.
    t.Frames(2);
    EXPECT_TRUE(t.log.Contains("Successfully Claimed Bonus"));
    t.log.sink().Clear();
  }
}

// Three ways for a claim to fail: an error status, a readable answer saying the bonus was not
// claimed, and a body that is not JSON. In each, the bonus stays on offer and the piggy bank stays
// shut.
TEST_F(VipTest, RefusedClaimsLeaveTheBonusAsItWas) {
  struct Case {
    long status;
    const char* body;
    // nullptr: no particular log line is expected.
    const char* log;
  } cases[] = {
      {409, R"({"message":"Bonus already claimed"})", "Status Code: 409"},
      {200, R"({"data":{"claimedBonus":false,"bonusAmount":0}})", nullptr},
      {200, "<html>gateway</html>", "Failed to parse response: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Login::hasShown = Login::slotsLoaded = Login::fishLoaded = false;  // a new process
    Script(kBonusCheck, 200,
           BonusAnswer("2026-03-04T05:06:07Z", {R"({"id":11,"bonusType":"DAILY"})"}));
    Script(platform::HttpMethod::Post, "/api/v1/user/vip/bonus/11/claim", c.status, c.body);
    Open();
    Finish();
    login->ClaimBonus();
    // Longer than the opening and the three second count together, so a claim wrongly taken as
    // successful would have logged its success by now.
    t.Seconds(4.0f);
    EXPECT_FALSE(Active(login->LoadingScreen));
    EXPECT_TRUE(Active(login->BoxMoveAnimation));
    EXPECT_FALSE(Active(login->BoxNormal));
    EXPECT_FALSE(Active(UserMenu::Instance()->PiggyBankPanel));
    EXPECT_FALSE(t.log.Contains("Successfully Claimed Bonus"));
    if (c.log) {
      EXPECT_TRUE(t.log.Contains(c.log));
    }
    t.log.sink().Clear();
  }
}

// The panel reads its progress from the settings at each showing, so the rows can overwrite the
// settings and reopen it in one loaded lobby.
TEST_F(VipTest, PanelShowsStoredProgressAndRefreshesTheUserRecord) {
  struct Case {
    int current, next, points, required;
    // Marks level 0, which shows its own object in place of the one for levels 1 to 6.
    bool noLevel;
  } cases[] = {{0, 1, 40, 1000, true}, {3, 4, 3500, 4000, false}, {6, 9, 1, 2, false}};
  Open();
  Finish();
  // The controller sits on the backdrop, the object that opening activates and closing
  // deactivates.
  auto* panel = UserMenu::Instance()->VipLevelPanel.get();
  auto* vip = panel->GetComponent<VipController>();
  ASSERT_NE(vip, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    settings.SetInt(keys::CurrentLevel, c.current);
    settings.SetInt(keys::NextLevel, c.next);
    settings.SetInt(keys::CurrentPoints, c.points);
    settings.SetInt(keys::NextLevelPoints, c.required);
    // Loading the lobby and the earlier rows have fetched the record too, so the check is for one
    // more request per showing.
    const int before = session::testing::CountTo(http, kMe);
    UserMenu::Instance()->VipLevelShowPopup();
    t.Frames(2);
    EXPECT_EQ(Active(vip->Vip0Object), c.noLevel);
    EXPECT_EQ(Active(vip->Vip1to6), !c.noLevel);
    EXPECT_EQ(vip->VipFrom->sprite, vip->VipIcons[c.current]);
    // There are icons for levels 0 to 6. A next level of 9 must clear the picture, not leave the
    // previous row's icon in place.
    EXPECT_EQ(vip->VipTo->sprite, c.next < 7 ? vip->VipIcons[c.next] : nullptr);
    EXPECT_EQ(Text(vip->RequirmentsToNextLevel),
              std::to_string(c.points) + "/" + std::to_string(c.required));
    EXPECT_EQ(session::testing::CountTo(http, kMe), before + 1);
    UserMenu::Instance()->VipLevelCloseePopup();
    // Lets the closing finish, so that the backdrop is inactive and the next opening counts as a
    // new showing.
    t.Seconds(0.5f);
  }
  // The captions byte for byte as the panel's texts are written (\n is a line break there).
  const struct {
    // A pointer to member lets one table name the controller's text fields; the loop below applies
    // each to the same controller.
    engine::Weak<engine::Text> VipController::*element;
    const char* text;
  } captions[] = {
      {&VipController::CurrentLevel, "လက်ရှိအဆင့်"},
      {&VipController::Vip1, "*ချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားအသုံးပြုခွင့်ကိုဖွင့်ပါ။ \n \n*ဂိမ်းထဲမှာချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားကိုရယူနိုင်ပါသည်။\n \n*နောက်ထက်လှုပ်ရှားမှုများတွင်ပါဝင်နိုင်သည်။"},
      {&VipController::Vip2, "ဒီအဆင့်ကိုရောက်ရှိပြီး50ချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားကိုရယူပါ။ \n \n *ဂိမ်းထဲမှာချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားကိုပိုပြီးရယူနိုင်ပါသည်။ \n \n*နောက်ထက်လှုပ်ရှားမှုများတွင်ပါဝင်နိုင်သည်။"},
      {&VipController::Vip3, "ဒီအဆင့်ကိုရောက်ရှိပြီး200ချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားကိုရယူပါ။ \n \n *ဂိမ်းထဲမှာချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားကိုပိုပြီးရယူနိုင်ပါသည်။ \n \n*နောက်ထက်လှုပ်ရှားမှုများတွင်ပါဝင်နိုင်သည်။"},
      {&VipController::Vip4, "ဒီအဆင့်ကိုရောက်ရှိပြီး500ချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားကိုရယူပါ။ \n \n *ဂိမ်းထဲမှာချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားကိုပိုပြီးရယူနိုင်ပါသည်။ \n \n*နောက်ထက်လှုပ်ရှားမှုများတွင်ပါဝင်နိုင်သည်။"},
      {&VipController::Vip5, "ဒီအဆင့်ကိုရောက်ရှိပြီး1000ချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားကိုရယူပါ။ \n \n *ဂိမ်းထဲမှာချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားကိုပိုပြီးရယူနိုင်ပါသည်။ \n \n*နောက်ထက်လှုပ်ရှားမှုများတွင်ပါဝင်နိုင်သည်။"},
      {&VipController::Vip6, "ဒီအဆင့်ကိုရောက်ရှိပြီး2000ချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားကိုရယူပါ။ \n \n *ဂိမ်းထဲမှာချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားကိုပိုပြီးရယူနိုင်ပါသည်။ \n \n*နောက်ထက်လှုပ်ရှားမှုများတွင်ပါဝင်နိုင်သည်။"},
  };
  // The texts on screen have been through the display conversion, so the expected ones need it as
  // well.
  for (const auto& c : captions) EXPECT_EQ(Text(vip->*c.element), burmese::Display(c.text)) << c.text;
  EXPECT_TRUE(vip->Vip6->isBurmese);
}

}  // namespace
}  // namespace lobby::testing
