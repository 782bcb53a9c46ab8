// The classic slot cabinet as a player plays it: from the lobby's button into the cabinet, spins
// whose balance label is held against the sandbox's books, a scripted block of free games played
// by the forced run, and the way back to the lobby.
#include <cstdlib>

#include "tests/integration/support/sandbox_drive.h"

namespace {

using integration::Plain;
using nlohmann::json;

class CabinetDriveTest : public integration::SandboxDriveTest {
 protected:
  CabinetDriveTest() : SandboxDriveTest("casino-cabinet-", std::chrono::seconds(240)) {}

  // A fresh guest, then the lobby's button; driverFailed says whether the cabinet opened.
  void OpenCabinetAsGuest() {
    EnterLobbyAsGuest();
    if (driverFailed) return;
    Do(Plain("tap", {{"path", "//SlotCabinet"}}));
    WaitFor("//SlotMachineController", "appears", 30);
    WaitFor("//loadingScreen", "disappears", 30);
  }

  // One press of the spin button, its answer, then the end of its roll and presentation.
  void Spin() {
    Do(Plain("tap", {{"path", "//SentBet"}}));
    WaitFor("//Stopspin", "appears", 5);
    AwaitLogLine("💰 Payout: ");
    WaitFor("//Stopspin", "disappears", 240);
    // The roll's last frame follows the indicator's.
    Do(Plain("wait", {{"seconds", 0.3}}));
  }

  std::int64_t Number(const std::string& path) {
    const std::string text = Text(path);
    return std::strtoll(text.c_str(), nullptr, 10);
  }
};

TEST_F(CabinetDriveTest, TwentySpinsFreeGamesAndBackToTheLobby) {
  OpenCabinetAsGuest();
  ASSERT_FALSE(driverFailed);
  json user = OnlyUser();
  ASSERT_TRUE(user.contains("id"));
  std::int64_t held = user["amount"].get<std::int64_t>();
  std::int64_t totalBet = user["totalBetAmount"].get<std::int64_t>();
  std::int64_t totalPrize = user["totalPrizeAmount"].get<std::int64_t>();
  EXPECT_EQ(Text("//RemainingBalance"), std::to_string(held));
  const std::int64_t bet = Number("//TopbetText");
  ASSERT_GT(bet, 0);
  EXPECT_EQ(Number("//betAmountText"), bet);
  Do(Plain("log"));  // the log from here on is the cabinet's alone

  int winningSpins = 0;
  for (int spin = 1; spin <= 20; ++spin) {
    SCOPED_TRACE("spin " + std::to_string(spin));
    Spin();
    ASSERT_FALSE(driverFailed);
    const json now = OnlyUser();
    const std::int64_t booked = now["amount"].get<std::int64_t>();
    const std::int64_t prize = now["totalPrizeAmount"].get<std::int64_t>() - totalPrize;
    EXPECT_EQ(now["totalBetAmount"].get<std::int64_t>() - totalBet, bet);
    EXPECT_EQ(booked, held - bet + prize);
    EXPECT_EQ(Text("//RemainingBalance"), std::to_string(booked));
    winningSpins += prize > 0;
    held = booked;
    totalBet = now["totalBetAmount"].get<std::int64_t>();
    totalPrize = now["totalPrizeAmount"].get<std::int64_t>();
  }
  RecordProperty("winning_spins", winningSpins);
  EXPECT_GE(winningSpins, 1);

  // Three scatters award eight scripted free games: the forced run plays them from the one
  // answer and its pop-up shows the whole prize the sandbox booked.
  const json scatters = json::array({json::array({13, 3, 4, 5}), json::array({2, 1, 6, 7}),
                                     json::array({13, 8, 10, 3}), json::array({4, 5, 13, 6}),
                                     json::array({7, 8, 9, 10})});
  const json plain =
      json::array({json::array({1, 2, 3, 4}), json::array({5, 6, 7, 8}), json::array({9, 10, 1, 2}),
                   json::array({3, 4, 5, 6}), json::array({7, 8, 9, 10})});
  const json buffalo = json::array({json::array({11, 5, 6, 7}), json::array({12, 8, 9, 10}),
                                    json::array({11, 11, 1, 2}), json::array({3, 4, 2, 1}),
                                    json::array({1, 2, 3, 12})});
  json freeGrids = json::array();
  for (int k = 0; k < 8; ++k) {
    freeGrids.push_back(k % 3 == 1 ? json{{"grid", buffalo}, {"multiplierNumbers", {k % 2 + 2}}}
                                   : json{{"grid", plain}});
  }
  json award = {{"grid", scatters}, {"freeGrids", freeGrids}};
  json body = {{"userId", user["id"]}, {"spins", json::array({award})}};
  sandbox::AdminResult queued = server.admin().Handle("script", body);
  ASSERT_TRUE(queued.ok()) << queued.error;

  Do(Plain("tap", {{"path", "//SentBet"}}));
  AwaitLogLine("🎁 Starting 8 Free Games Automatically!");
  WaitFor("//FreeGamesPanel_0", "appears", 60);
  WaitFor("//FreeGameBar", "appears", 60);
  WaitForText("//FreeGameBar//TotalFreeGame", "8", 10);
  WaitFor("//FreeGameTotalWin", "appears", 240);
  ASSERT_FALSE(driverFailed);
  const json afterAward = OnlyUser();
  const std::int64_t prize = afterAward["totalPrizeAmount"].get<std::int64_t>() - totalPrize;
  EXPECT_EQ(afterAward["totalBetAmount"].get<std::int64_t>() - totalBet, bet);
  EXPECT_GT(prize, 2 * bet);
  EXPECT_EQ(Text("//FreeGameTotalWinText"), std::to_string(prize));
  EXPECT_EQ(Text("//CurrentFreeGames"), "8");
  // The run ends 5 s after its pop-up; the label then holds the booked balance.
  Do(Plain("wait", {{"seconds", 5.5}}));
  const std::int64_t booked = afterAward["amount"].get<std::int64_t>();
  EXPECT_EQ(booked, held - bet + prize);
  EXPECT_EQ(Text("//RemainingBalance"), std::to_string(booked));

  // A spin after the block is an ordinary server spin again.
  Spin();
  EXPECT_EQ(OnlyUser()["totalBetAmount"].get<std::int64_t>() - totalBet, 2 * bet);

  EXPECT_EQ(LogLevels()["error"], 0) << ClientLog();

  Do(Plain("tap", {{"path", "//MainMenu"}}));
  WaitFor("//MainMenuScreen", "appears", 30);
  WaitFor("//SlotMachineController", "disappears", 5);
}

}  // namespace
