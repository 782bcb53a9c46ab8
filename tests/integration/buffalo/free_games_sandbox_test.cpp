// A free-game award forced in the real sandbox on loopback, played on the real Buffalo screen
// through the real HTTP and WebSocket clients: every free game comes from the queue without a
// request, the summary shows the whole win, and the balance shown at the end is the sandbox's.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "buffalo/buffalo_everything.h"
#include "buffalo/buffalo_room.h"
#include "buffalo/number_text.h"
#include "buffalo/win_rules.h"
#include "engine/testing/test_engine.h"
#include "engine/ui/button.h"
#include "platform/http/http.h"
#include "platform/settings/memory_settings_store.h"
#include "platform/websocket/websocket.h"
#include "sandbox/admin.h"
#include "sandbox/server.h"
#include "scenes/buffalo/buffalo_room_scene.h"
#include "scenes/buffalo/buffalo_scene.h"
#include "session/api_manager.h"
#include "session/global_value_manager.h"
#include "sandbox_game_fixture.h"

namespace buffalo {
namespace {

using Json = nlohmann::json;

class FreeGamesSandboxTest : public testing::SandboxGameFixture {
 protected:
  FreeGamesSandboxTest() : SandboxGameFixture(20261224) {}

  // A guest account, its credentials from the room's launch request, and the game screen
  // connected with them.
  void EnterGame() {
    RegisterGuest();

    BuffaloRoom* room = nullptr;
    t.LoadScene(
        [&](engine::Scene& scene) {
          room = scenes::BuildBuffaloRoomScene(scene, {&settings, http.get()});
        },
        scenes::kBuffaloChooseRoomScene);
    ASSERT_TRUE(PumpUntil([&] { return !room->Connectingpanel->activeSelf(); }));
    userId = settings.GetString("UserId", "");
    ASSERT_FALSE(userId.empty());
    // The lobby's user record leaves the main balance in the settings.
    settings.SetString("UserBalance", FormatNumber(SandboxBalance()));

    engine::SceneManager::Register(scenes::kBuffaloScene, [this](engine::Scene& scene) {
      game = scenes::BuildBuffaloScene(scene, {&settings, platform::DefaultWebSocketFactory(), ""});
    });
    engine::GameObject::FindByPath("BuffaloChooseRoom/Buffalo")
        ->GetComponent<engine::Button>()
        ->Press();
    t.Frames(1);
    ASSERT_NE(game, nullptr);
    t.Seconds(1.1f);
    ASSERT_TRUE(PumpUntil([&] {
      return game->websocket && game->websocket->State() == platform::WebSocketState::Open;
    }));
    ASSERT_TRUE(t.TickUntil([&] { return !game->loadingScreen->activeSelf(); }, 300));
  }

  double SandboxBalance() { return SandboxGameFixture::SandboxBalance(userId); }

  int SentSpins() {
    int sent = 0;
    for (const engine::LogLine& line : t.log.Lines())
      if (line.text.find("🎰 Sending:") != std::string::npos) ++sent;
    return sent;
  }

  std::string userId;
  BuffaloEverything* game = nullptr;
};

TEST_F(FreeGamesSandboxTest, ForcedAwardPlaysOutFromTheQueueAndEndsOnTheSandboxBalance) {
  EnterGame();
  using Grid = std::vector<std::vector<int>>;
  const Grid scatters = {{13, 1, 2, 3}, {4, 13, 5, 6}, {7, 8, 13, 9}, {1, 2, 3, 4}, {5, 6, 7, 8}};
  const Grid wilds = {{12, 5, 1, 2}, {12, 5, 3, 4}, {12, 5, 6, 7}, {1, 2, 3, 4}, {6, 7, 8, 9}};
  const Grid plain = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 1, 2}};
  const Json script = {{"userId", userId},
                       {"spins",
                        {{{"grid", scatters},
                          {"freeGrids",
                           {{{"grid", plain}},
                            {{"grid", wilds}, {"multiplierNumbers", {3, 2, 3}}},
                            {{"grid", plain}}}}}}}};
  ASSERT_TRUE(server.admin().Handle("script", script).ok());

  game->RequestSpin();
  ASSERT_TRUE(PumpUntil([&] { return game->HasSpinResult; }));
  const SpinResponse result = game->LatestSpinResponse;
  ASSERT_EQ(result.freeGrids.size(), 3u);
  EXPECT_EQ(game->pendingFreeGames.size(), 3u);
  EXPECT_EQ(game->pendingFreeGames[1].multiplierNumbers, (std::vector<int32_t>{3, 2, 3}));

  ASSERT_TRUE(t.TickUntil([&] { return game->isFreeGameRunning; }, 60 * 20));
  ASSERT_TRUE(t.TickUntil([&] { return game->FreeGameTotalWin->activeSelf(); }, 60 * 60));
  EXPECT_EQ(game->currentFreeGameIndex, 3);
  EXPECT_TRUE(game->pendingFreeGames.empty());
  double total = TotalWinPart(result.payout);
  for (const FreeSpinGrid& free : result.freeGrids) total += TotalWinPart(free.payout);
  EXPECT_EQ(game->FreeGameTotalWinText->text, TotalWinText(total));
  ASSERT_TRUE(t.TickUntil([&] { return !game->isFreeGameRunning; }, 60 * 5));

  EXPECT_EQ(SentSpins(), 1);  // the free games asked the server for nothing
  EXPECT_EQ(ParseNumber(game->topRemainingBalance->text), SandboxBalance());
  EXPECT_FALSE(game->FreeGameBar->activeSelf());
  EXPECT_FALSE(game->isSpinInProgress);
}

}  // namespace
}  // namespace buffalo
