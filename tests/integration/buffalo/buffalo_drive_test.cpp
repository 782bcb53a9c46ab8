// Buffalo as a player plays it: the built client, headless, driven request by request through
// the automation driver on its standard input, against a sandbox on loopback that this test
// runs, so after every spin the balance on screen can be held against the one the sandbox
// booked.
#include <cmath>
#include <cstdlib>

#include "tests/integration/support/sandbox_drive.h"

namespace {

using integration::Plain;
using nlohmann::json;

class BuffaloDriveTest : public integration::SandboxDriveTest {
 protected:
  BuffaloDriveTest() : SandboxDriveTest("casino-buffalo-") {}

  // Walks a fresh guest into the game; driverFailed says whether it got there.
  void OpenGameAsGuest() {
    EnterLobbyAsGuest();
    if (driverFailed) return;

    // The room fetches the game credentials; its play button opens the game.
    Do(Plain("load", {{"scene", "BuffaloChooseRoom"}}));
    WaitFor("//Connectingpanel", "disappears", 30);
    Do(Plain("tap", {{"path", "//Buffalo"}}));
    WaitFor("//BuffaloEverything", "appears", 10);
    WaitFor("//loadingScreen", "disappears", 30);
    WaitFor("//reconnectPanel", "disappears", 2);
  }
};

TEST_F(BuffaloDriveTest, TwentySpinsShowTheBalanceTheSandboxBooked) {
  OpenGameAsGuest();
  ASSERT_FALSE(driverFailed);

  json user = OnlyUser();
  ASSERT_TRUE(user.contains("id"));
  std::int64_t held = user["amount"].get<std::int64_t>();
  std::int64_t totalBet = user["totalBetAmount"].get<std::int64_t>();
  std::int64_t totalPrize = user["totalPrizeAmount"].get<std::int64_t>();
  // Before any spin the label shows the balance the lobby read from the sandbox.
  EXPECT_EQ(Text("//topRemainingBalance"), std::to_string(held));
  const std::string betText = Text("//topBetAmountText");
  ASSERT_FALSE(driverFailed);
  const std::int64_t bet = std::strtoll(betText.c_str(), nullptr, 10);
  ASSERT_GT(bet, 0) << "bet label reads \"" << betText << "\"";
  // The log from here on is the game's alone.
  Do(Plain("log"));

  // One spin in the middle lands three scatters, so the free games' own path to the balance
  // label is taken as well as the plain one.
  constexpr int kScatterSpin = 7;
  int winningSpins = 0;
  for (int spin = 1; spin <= 20; ++spin) {
    SCOPED_TRACE("spin " + std::to_string(spin));
    if (spin == kScatterSpin) {
      const json grid = json::array({json::array({13, 3, 4, 5}), json::array({2, 1, 6, 7}),
                                     json::array({13, 8, 10, 3}), json::array({4, 5, 13, 6}),
                                     json::array({7, 8, 9, 10})});
      json body = json::object();
      body["userId"] = user["id"];
      body["spins"] = json::array({json{{"grid", grid}}});
      sandbox::AdminResult queued = server.admin().Handle("script", body);
      ASSERT_TRUE(queued.ok()) << queued.error;
    }
    Do(Plain("tap", {{"path", "//SpinIcon"}}));
    WaitFor("//StopSpinIcon", "appears", 5);
    AwaitLogLine("SERVER RESULT");
    if (spin == kScatterSpin) WaitFor("//FreeGameBar", "appears", 60);
    WaitFor("//StopSpinIcon", "disappears", 240);
    const std::string shown = Text("//topRemainingBalance");
    ASSERT_FALSE(driverFailed);

    const json now = OnlyUser();
    const std::int64_t booked = now["amount"].get<std::int64_t>();
    const std::int64_t prize = now["totalPrizeAmount"].get<std::int64_t>() - totalPrize;
    // Exactly one bet was taken for the tap, and the balance moved by it and the wins only.
    EXPECT_EQ(now["totalBetAmount"].get<std::int64_t>() - totalBet, bet);
    EXPECT_GE(prize, 0);
    EXPECT_EQ(booked, held - bet + prize);
    EXPECT_EQ(shown, std::to_string(booked)) << "sandbox holds " << booked;
    if (spin == kScatterSpin) {
      EXPECT_GE(prize, 2 * bet);  // the scatters alone pay twice the bet
    }
    winningSpins += prize > 0;
    held = booked;
    totalBet = now["totalBetAmount"].get<std::int64_t>();
    totalPrize = now["totalPrizeAmount"].get<std::int64_t>();
  }
  RecordProperty("winning_spins", winningSpins);
  // The seeded draws hold winning spins besides the scripted one, so some checks above are of
  // a balance that went up.
  EXPECT_GE(winningSpins, 2);

  // Nothing went wrong in the game that the screen would have hidden.
  std::map<std::string, int> levels = LogLevels();
  EXPECT_EQ(levels["error"], 0) << ClientLog();
  EXPECT_GE(levels["info"], 20);
}

// A scripted award of three free games with chosen grids is played out from the one answer the
// tap brought: the sandbox sees a single bet, the summary panel shows the whole win, and the
// balance label ends on the booked balance. A forced win of 10.1 bets then takes the mega tier.
TEST_F(BuffaloDriveTest, ScriptedFreeGamesPlayFromOneAnswerAndAMegaWinShowsItsAmount) {
  OpenGameAsGuest();
  ASSERT_FALSE(driverFailed);
  json user = OnlyUser();
  ASSERT_TRUE(user.contains("id"));
  const std::int64_t startBalance = user["amount"].get<std::int64_t>();
  const std::int64_t startBets = user["totalBetAmount"].get<std::int64_t>();
  const std::int64_t startPrizes = user["totalPrizeAmount"].get<std::int64_t>();
  const std::string betText = Text("//topBetAmountText");
  ASSERT_FALSE(driverFailed);
  const std::int64_t bet = std::strtoll(betText.c_str(), nullptr, 10);
  ASSERT_GT(bet, 0) << "bet label reads \"" << betText << "\"";
  Do(Plain("log"));  // the log from here on is the game's alone

  const json scatters = json::array({json::array({13, 3, 4, 5}), json::array({2, 1, 6, 7}),
                                     json::array({13, 8, 10, 3}), json::array({4, 5, 13, 6}),
                                     json::array({7, 8, 9, 10})});
  const json plain =
      json::array({json::array({1, 2, 3, 4}), json::array({5, 6, 7, 8}), json::array({9, 10, 1, 2}),
                   json::array({3, 4, 5, 6}), json::array({7, 8, 9, 10})});
  // Buffalo on three reels with a wild multiplied by three: a free game that pays.
  const json buffalo = json::array({json::array({11, 5, 6, 7}), json::array({12, 8, 9, 10}),
                                    json::array({11, 11, 1, 2}), json::array({3, 4, 2, 1}),
                                    json::array({1, 2, 3, 12})});
  json award = json::object();
  award["grid"] = scatters;
  award["freeGrids"] =
      json::array({json{{"grid", plain}}, json{{"grid", buffalo}, {"multiplierNumbers", {3}}},
                   json{{"grid", buffalo}, {"multiplierNumbers", {2}}}});
  json body = json::object();
  body["userId"] = user["id"];
  body["spins"] = json::array({award, json{{"grid", plain}, {"winMultiple", 10.1}}});
  sandbox::AdminResult queued = server.admin().Handle("script", body);
  ASSERT_TRUE(queued.ok()) << queued.error;

  Do(Plain("tap", {{"path", "//SpinIcon"}}));
  WaitFor("//StopSpinIcon", "appears", 5);
  AwaitLogLine("SERVER RESULT");
  WaitFor("//FreeGameBar", "appears", 60);
  WaitForText("//FreeGameBar//TotalFreeGame", "3", 5);
  WaitFor("//FreeGameTotalWin", "appears", 240);
  ASSERT_FALSE(driverFailed);
  json afterAward = OnlyUser();
  const std::int64_t prize = afterAward["totalPrizeAmount"].get<std::int64_t>() - startPrizes;
  EXPECT_EQ(afterAward["totalBetAmount"].get<std::int64_t>() - startBets, bet);
  // The scatters pay twice the bet and the buffalo games more than that again.
  EXPECT_GT(prize, 4 * bet);
  WaitForText("//FreeGameTotalWin//FreeGameTotalWinText", std::to_string(prize), 10);
  WaitFor("//StopSpinIcon", "disappears", 240);
  ASSERT_FALSE(driverFailed);
  json settled = OnlyUser();
  // No spin request went out while the free games played.
  EXPECT_EQ(settled["totalBetAmount"].get<std::int64_t>() - startBets, bet);
  const std::int64_t booked = settled["amount"].get<std::int64_t>();
  EXPECT_EQ(booked, startBalance - bet + prize);
  EXPECT_EQ(Text("//topRemainingBalance"), std::to_string(booked));

  const std::int64_t mega = std::llround(10.1 * static_cast<double>(bet));
  Do(Plain("tap", {{"path", "//SpinIcon"}}));
  AwaitLogLine("SERVER RESULT");
  WaitFor("//MegaWinPanel", "appears", 60);
  WaitForText("//MegaWinPanel//MegaWinText", std::to_string(mega), 60);
  WaitFor("//StopSpinIcon", "disappears", 240);
  ASSERT_FALSE(driverFailed);
  json after = OnlyUser();
  EXPECT_EQ(after["totalBetAmount"].get<std::int64_t>() - startBets, 2 * bet);
  EXPECT_EQ(after["totalPrizeAmount"].get<std::int64_t>() - startPrizes, prize + mega);
  EXPECT_EQ(after["amount"].get<std::int64_t>(), booked - bet + mega);
  EXPECT_EQ(Text("//topRemainingBalance"), std::to_string(after["amount"].get<std::int64_t>()));

  EXPECT_EQ(LogLevels()["error"], 0) << ClientLog();
}

}  // namespace
