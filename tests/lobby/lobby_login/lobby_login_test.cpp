// The lobby controller: start sequences, user record, contact and update information, polling.
#include "lobby/lobby_login.h"

#include <gtest/gtest.h>

#include "burmese/display.h"
#include "engine/screen.h"
#include "lobby/login_page.h"
#include "platform/json/json_record.h"
#include "scenes/lobby/lobby_scene.h"
#include "session/api_manager.h"
#include "session/settings_keys.h"
#include "tests/lobby/lobby_login/lobby_fixture.h"
#include "tests/session/support/http_requests.h"

namespace lobby::testing {
namespace {

namespace keys = session::keys;
using session::testing::BodyOf;
using session::testing::HeaderOf;
using session::testing::LastTo;
using Strings = std::vector<std::string>;

TEST_F(LobbyTest, StartSequencesRunEveryStepInOrderWhateverTheOutcome) {
  // Crosses the two ways in with success and failure. With a stored token the bonus check falls
  // between the two game lists; a new guest registers first and gets the bonus check last. The
  // expected order is the same for 200 and 500, because a failed step must not stop the ones after
  // it.
  struct Case {
    const char* name;
    bool storedToken;
    long status;
    Strings expected;
  } cases[] = {
      {"stored token",
       true,
       200,
       {"GET auth/me", "GET infos", "GET operators/games HOT_SLOT", "GET vip/bonus/check",
        "GET operators/games HOT_FISHING", "GET vip"}},
      {"stored token, every read failing",
       true,
       500,
       {"GET auth/me", "GET infos", "GET operators/games HOT_SLOT", "GET vip/bonus/check",
        "GET operators/games HOT_FISHING", "GET vip"}},
      {"guest generation",
       false,
       200,
       {"POST auth/register", "GET auth/me", "GET infos", "GET operators/games HOT_SLOT",
        "GET operators/games HOT_FISHING", "GET vip", "GET vip/bonus/check"}},
      {"guest generation failing",
       false,
       500,
       {"POST auth/register", "GET auth/me", "GET infos", "GET operators/games HOT_SLOT",
        "GET operators/games HOT_FISHING", "GET vip", "GET vip/bonus/check"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework calls these only once around the whole test, so each case repeats them by
    // hand. Otherwise the static login flags from the first case would make later ones skip the
    // game lists and the bonus check.
    TearDown();
    SetUp();
    platform::FakeHttpClient fresh;  // a clean record for each case
    // The secure store is a fixture member and survives from case to case. A guest case saves its
    // new token there, which would turn the next guest case into a stored-token one.
    secure.Delete(keys::LongLiveTokens);
    if (c.storedToken) secure.Set(keys::LongLiveTokens, "stored-token");
    for (const char* path : {kMe, kInfos, kGames, kVip, kBonusCheck}) {
      // Apart from the user record, success is a bare "{}", so the sequence must also get past
      // answers that carry no data.
      platform::FakeHttpAnswer a{c.status, c.status == 200 ? "{}" : R"({"message":"down"})"};
      if (c.status == 200 && std::string(path) == kMe) a.body = UserAnswer("player");
      fresh.Script(platform::HttpMethod::Get, path, a);
    }
    fresh.Script(platform::HttpMethod::Post, kRegister,
                 {c.status, R"({"data":{"token":"guest-token"}})"});
    // Open isn't used here because it hands the lobby the fixture's own client, whose record would
    // run on across the cases.
    t.LoadScene(
        [&](engine::Scene& scene) {
          login = scenes::BuildLobbyScene(scene, {{&settings, &secure, &fresh}});
        },
        kLobbyScene);
    t.Seconds(4.0f);
    Strings sent;
    for (const auto& r : fresh.requests()) {
      std::string path = platform::HttpUrlPath(r.url);
      if (path.find("/operators/products") != std::string::npos) continue;  // the provider bar
      // 13 is the length of "/api/v1/user/". For "/api/v1/user/operators/games?..." the '?' is at
      // 28, leaving 15 characters, "operators/games". Without a query, find gives npos and the
      // oversized count makes substr run to the end.
      std::string label = std::string(platform::HttpMethodName(r.method)) + " " +
                          path.substr(13, path.find('?') - 13);
      if (path.find("gameType=") != std::string::npos)
        label += " " + path.substr(path.find("gameType=") + 9);
      sent.push_back(label);
    }
    EXPECT_EQ(sent, c.expected);
    // The bar reaches its end and the cover goes whatever happened on the way.
    EXPECT_FLOAT_EQ(login->LoadingBar->value(), 1.0f);
    EXPECT_EQ(Text(login->loaddingBarText), "100%");
    EXPECT_FALSE(Active(login->LoginPage));
    EXPECT_TRUE(Active(login->MainMenuScreen));
    t.LoadScene([](engine::Scene&) {}, "Elsewhere");  // the lobby goes before `fresh` does
  }
}

// Follows one token through its whole path: from the register answer into the secure store and
// APIManager::Token, then out again as the Bearer header of the next user record request.
TEST_F(LobbyTest, GuestGenerationSendsTheInviteCodeAndKeepsTheToken) {
  settings.SetString(keys::agentInviteCode, "INVITE7");
  Open();
  Finish();
  auto reg = LastTo(http, kRegister);
  ASSERT_TRUE(reg);
  EXPECT_EQ(BodyOf(*reg), R"({"marketingAgentCode":"INVITE7"})");
  // No token exists yet when the guest registers, so the header must be absent here, while
  // agentCode is sent already.
  EXPECT_FALSE(HeaderOf(*reg, "Authorization"));
  EXPECT_EQ(HeaderOf(*reg, "agentCode"), "AG-LOBBY");
  EXPECT_EQ(secure.Get(keys::LongLiveTokens), "guest-token");
  EXPECT_EQ(session::APIManager::Token, "guest-token");
  EXPECT_TRUE(t.log.Contains("Token saved successfully."));
  // The save is logged, but the token's value must stay out of the log.
  EXPECT_FALSE(t.log.Contains("guest-token"));
  auto me = LastTo(http, kMe);
  ASSERT_TRUE(me);
  EXPECT_EQ(HeaderOf(*me, "Authorization"), "Bearer guest-token");
  EXPECT_EQ(HeaderOf(*me, "Content-Type"), "application/json");
  EXPECT_TRUE(Login::slotsLoaded && Login::fishLoaded && Login::hasShown);
  EXPECT_EQ(Text(login->VersionTextBurmese),
            burmese::Display("ဗားရှင်းသတင်းအချက်အလက်စစ်ဆေးနေသည်"));
}

TEST_F(LobbyTest, WithoutAnInviteCodeTheGuestIsAskedForWithAnEmptyCode) {
  Open();
  Finish();
  // The member is still sent, with an empty value, when no code is stored.
  EXPECT_EQ(BodyOf(*LastTo(http, kRegister)), R"({"marketingAgentCode":""})");
}

TEST_F(LobbyTest, ReturningInTheSameProcessSkipsCoverCatalogAndBonusCheck) {
  secure.Set(keys::LongLiveTokens, "stored-token");
  Open();
  t.Frames(1);
  EXPECT_TRUE(Active(login->LoginPage));
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
  Finish();
  // An index into the raw record, provider bar requests included; SentSince filters those out only
  // after skipping this many.
  std::size_t before = http.requests().size();
  // SetUp doesn't run between the two loads, so the flags set by the first start are still there,
  // as they are on a return to the lobby.
  Open();
  t.Frames(1);
  EXPECT_FALSE(Active(login->LoginPage));
  Finish();
  EXPECT_EQ(SentSince(before), (Strings{"GET auth/me", "GET infos", "GET vip"}));
}

TEST_F(LobbyTest, UserRecordFillsBalancesSettingsAndPrompts) {
  // Whitespace counts as blank for both names: "  \t" brings up the bind prompt just as "" does,
  // and a full name of " " brings up the name prompt.
  struct Case {
    std::string username, fullName;
    bool bindShown, nameShown;
  } cases[] = {
      {"", "Ko Ko", true, false},
      {"  \t", "", true, true},
      {"player01", "Ko Ko", false, false},
      {"player01", " ", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.username + "|" + c.fullName);
    secure.Set(keys::LongLiveTokens, "stored-token");
    Script(kMe, 200, UserAnswer(c.username, c.fullName));
    Open();
    // Taken before any frame runs, so it is the position the scene builder gave. It is read on
    // each pass because each Open builds a new lobby.
    const engine::Vector2 start = login->ActivityCenter->rectTransform()->anchoredPosition;
    Finish();
    EXPECT_EQ(Text(login->Amount), "1500.5");
    EXPECT_EQ(Text(login->CurrentBalance), "1500.5");
    EXPECT_EQ(Text(login->Gold), "30");
    EXPECT_EQ(Text(login->BotBank1), "200");
    EXPECT_EQ(Text(login->BotBank2), "200");
    EXPECT_EQ(Text(login->BotGoldbank1), "4.25");
    EXPECT_EQ(Text(login->BotGoldbank2), "4.25");
    EXPECT_EQ(login->ProfileImage->sprite, login->Profilesprite[2]);
    EXPECT_EQ(login->ProfileInImage->sprite, login->Profilesprite[2]);
    EXPECT_EQ(Active(login->BindAccount), c.bindShown);
    EXPECT_EQ(Active(login->BindAccountProfile), c.bindShown);
    EXPECT_EQ(Active(login->EditUserName), c.nameShown);
    const engine::Vector2 now = login->ActivityCenter->rectTransform()->anchoredPosition;
    // The activity centre moves only when the bind prompt is hidden; with the prompt shown it must
    // stay where it was built.
    if (c.bindShown) {
      EXPECT_EQ(now, start);
    } else {
      EXPECT_EQ(now, engine::Vector2(1092, 90));
    }
    const auto& saved = settings.Saved();
    EXPECT_EQ(saved.GetString(keys::UserId, ""), "42");
    // The name is stored as received: blank input such as "  \t" affects the prompts but isn't
    // trimmed in the settings.
    EXPECT_EQ(saved.GetString(keys::UserName, ""), c.username);
    EXPECT_EQ(saved.GetString(keys::UserBalance, ""), "1500.5");
    EXPECT_EQ(saved.GetString(keys::UserGoldBank, ""), "4.25");
    EXPECT_EQ(saved.GetInt(keys::Profile, 0), 2);
  }
}

TEST_F(LobbyTest, AnUnknownProfilePictureStopsTheRecordAfterTheSettingsAreSaved) {
  secure.Set(keys::LongLiveTokens, "stored-token");
  // 99 has no matching profile sprite. The checks below pin the order of work: the amount and
  // settings are written before the picture is looked up, the bottom bank texts and the activity
  // centre after it. Moving the lookup changes what a bad record leaves behind.
  Script(kMe, 200, UserAnswer("player01", "Ko Ko", 99));
  Open();
  Finish();
  EXPECT_EQ(Text(login->Amount), "1500.5");
  EXPECT_EQ(settings.Saved().GetString(keys::UserBank, ""), "200");
  EXPECT_EQ(Text(login->BotBank1), "0");  // not reached
  EXPECT_FALSE(Active(login->BindAccount));
  EXPECT_NE(login->ActivityCenter->rectTransform()->anchoredPosition, engine::Vector2(1092, 90));
  EXPECT_TRUE(t.log.Contains("Failed to parse response: "));
}

TEST_F(LobbyTest, AFailedRefreshKeepsTheBalancesShown) {
  secure.Set(keys::LongLiveTokens, "stored-token");
  Script(kMe, 200, UserAnswer("player01"));
  // Two answers on one path are taken in the order scripted: the start sequence gets the 200, the
  // refresh below the 503.
  Script(kMe, 503, R"({"message":"busy"})");
  Open();
  Finish();
  ASSERT_EQ(Text(login->Amount), "1500.5");
  // Runs the user record routine alone, without the rest of a start sequence.
  login->StartRoutine(login->UserData());
  t.Frames(3);
  EXPECT_EQ(Text(login->Amount), "1500.5");
  EXPECT_TRUE(t.log.Contains("Account generate failed: HTTP/1.1 503"));
  EXPECT_TRUE(t.log.Contains("Status Code: 503"));
}

TEST_F(LobbyTest, UpdatePanelShowsOnlyForAnotherReleaseCode) {
  // The panel needs both a forced update and a code other than the current one, here "2.0". Either
  // condition alone leaves it hidden.
  struct Case {
    bool force;
    const char* code;
    bool shown;
  } cases[] = {{true, "2.0", false}, {true, "2.1", true}, {false, "2.1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TearDown();
    SetUp();
    platform::FakeHttpClient fresh;
    fresh.Script(platform::HttpMethod::Get, kInfos, {200, InfosAnswer(c.force, c.code)});
    secure.Set(keys::LongLiveTokens, "stored-token");
    t.LoadScene(
        [&](engine::Scene& scene) {
          login = scenes::BuildLobbyScene(scene, {{&settings, &secure, &fresh}});
        },
        kLobbyScene);
    t.Seconds(4.0f);
    EXPECT_EQ(Active(login->UpdateGame), c.shown);
    // Checked in each case: the title, banner and links are filled in and saved even when the
    // panel stays hidden.
    EXPECT_EQ(Text(login->UpdateMessages), "New release");
    EXPECT_EQ(Text(login->BannerText1), burmese::Display("Welcome"));
    EXPECT_EQ(settings.Saved().GetString(keys::updateLink, ""), "https://update.example.test/2.1");
    EXPECT_EQ(settings.Saved().GetString(keys::Telegram, ""), "t.me/lobby");
    EXPECT_EQ(settings.Saved().GetString(keys::Viber, ""), "viber://chat");
    t.LoadScene([](engine::Scene&) {}, "Elsewhere");
  }
}

TEST_F(LobbyTest, UpdateLinkAndBannerCopy) {
  Open();
  // Must come before Finish. Once the contact information has arrived, its link is stored and
  // replaces the configured one, as the second call shows.
  login->UpdateLink();  // nothing stored yet: the configured default
  Finish();
  login->UpdateLink();
  EXPECT_EQ(t.app().openedUrls,
            (Strings{"https://update.example.test/", "https://update.example.test/2.1"}));
  login->CopyBannerText();
  EXPECT_TRUE(Active(login->ErrorPrompt));
  EXPECT_EQ(Text(login->ErrorText), burmese::Display("ကူးယူချင်းအောင်မြင်ပါသည်။"));
  // The clipboard gets the text as shown on the banner, after burmese::Display, not the raw
  // announcement.
  EXPECT_EQ(t.app().clipboard, login->BannerText1->text);
}

TEST_F(LobbyTest, LoadingBarFollowsFrameTimeAndRoundsHalvesToEven) {
  secure.Set(keys::LongLiveTokens, "stored-token");
  platform::FakeHttpAnswer slow{200, InfosAnswer(false, "2.0")};
  // The delay has to outlast the checks made 0.6 and 1.6 seconds into the bar's run; a shorter one
  // would let the bar leave half too early.
  slow.delayFrames = 120;  // the bar waits at half while the contact information loads
  http.Script(platform::HttpMethod::Get, kInfos, slow);
  Open();
  t.Frames(3);  // the user record has come back; the bar starts
  t.Seconds(0.6f);
  // The bar advances in whole frames, hence the tolerance. The later check at half is close to
  // exact because the bar is being held there.
  EXPECT_NEAR(login->LoadingBar->value(), 0.25f, 0.01f);
  t.Seconds(1.0f);
  EXPECT_FLOAT_EQ(login->LoadingBar->value(), 0.5f);
  EXPECT_EQ(Text(login->loaddingBarText), "50%");
  EXPECT_TRUE(Active(login->LoginPage));
  t.Seconds(4.0f);
  EXPECT_EQ(Text(login->loaddingBarText), "100%");
  EXPECT_FALSE(Active(login->LoginPage));
}

TEST_F(LobbyTest, PollingMakesTwelveCallsThirtySecondsApartAndOnlyOneLoop) {
  secure.Set(keys::LongLiveTokens, "stored-token");
  Open();
  Finish();
  const int before = session::testing::CountTo(http, kMe);
  // The first call goes out at once and the others follow about every 30 seconds, at 0, 30, 60 and
  // so on, so the twelfth comes at about 330.
  login->StartPolling();
  EXPECT_TRUE(login->amountShouldCalled);
  t.Seconds(1.0f);
  EXPECT_EQ(session::testing::CountTo(http, kMe) - before, 1);
  t.Seconds(40.0f);
  // This is about 41 seconds in. A second loop would call at once and make the count at 70 seconds
  // 4 instead of 3, and a restarted count would push the total past 12.
  login->StartPolling();  // neither a second loop nor a new count
  EXPECT_EQ(session::testing::CountTo(http, kMe) - before, 2);
  t.Seconds(29.0f);
  EXPECT_EQ(session::testing::CountTo(http, kMe) - before, 3);
  // Brings the total to about 470 seconds, well past the twelfth call, so a thirteenth would show
  // up.
  t.Seconds(400.0f);
  EXPECT_EQ(session::testing::CountTo(http, kMe) - before, 12);
  EXPECT_TRUE(t.log.Contains("UserData call 12/12"));
  EXPECT_TRUE(t.log.Contains("UserData polling finished after 12 calls."));
  EXPECT_FALSE(login->amountShouldCalled);
  EXPECT_FALSE(login->pollingHandle.valid());
}

TEST_F(LobbyTest, PollingEndsWithTheLobby) {
  secure.Set(keys::LongLiveTokens, "stored-token");
  Open();
  Finish();
  login->StartPolling();
  // Long enough for the calls at 0 and 30 seconds, so the loop is waiting between calls when the
  // scene goes.
  t.Seconds(31.0f);
  const int during = session::testing::CountTo(http, kMe);
  // login still holds the old lobby's address after this, so only the client and the log are read
  // from here on.
  t.LoadScene([](engine::Scene&) {}, "Elsewhere");
  // A loop still alive would have made six more calls by now, at 60 to 210 seconds.
  t.Seconds(200.0f);
  EXPECT_EQ(session::testing::CountTo(http, kMe), during);
  EXPECT_FALSE(t.log.Contains("UserData polling finished"));
}

}  // namespace
}  // namespace lobby::testing

namespace lobby::testing {
namespace {

TEST_F(LobbyTest, GameListsAreFetchedAndLoggedWhateverTheAnswer) {
  // The last case is valid JSON with a number where the code should be text. It must fail like
  // unreadable text, adding no tiles.
  struct Case {
    long status;
    const char* body;
    const char* log;
    int tiles;
  } cases[] = {
      {200, R"({"data":{"content":[{"gameCode":"a"},{"gameCode":"b"}]}})", "Raw Response: ", 2},
      {500, R"({"message":"down"})", "Game load failed: HTTP/1.1 500", 0},
      {200, "not json", "Parse error: ", 0},
      {200, R"({"data":{"content":[{"gameCode":7}]}})", "Parse error: ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Without this reset, the second pass would skip the game lists. The secure store is left
    // alone, so the first pass registers a guest and later ones start from the saved token; both
    // orders reach the VIP step after the lists.
    Login::hasShown = Login::slotsLoaded = Login::fishLoaded = false;
    Script(kGames, c.status, c.body);
    Open();
    Finish();
    EXPECT_TRUE(t.log.Contains(c.log));
    // The lobby's own three tiles, then one per game of a list that read.
    EXPECT_EQ(login->slotcontent->childCount(), 3 + c.tiles);
    // Whatever the lists did, the sequence went on to the VIP progress.
    EXPECT_TRUE(t.log.Contains("Next VIP Level: 3"));
    // Two cases expect the same "Parse error: " text, and each pass expects the VIP line, so
    // entries left from an earlier pass would satisfy a later one.
    t.log.sink().Clear();
  }
}

}  // namespace
}  // namespace lobby::testing
