// The Buffalo screen against the real sandbox on loopback: the room launch over the real HTTP
// client, the game over the real WebSocket client, 20 spins, and after each one the balance
// the screen shows equals the balance the sandbox holds.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "buffalo/buffalo_everything.h"
#include "buffalo/buffalo_room.h"
#include "buffalo/number_text.h"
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

class BuffaloSandboxTest : public testing::SandboxGameFixture {
 protected:
  BuffaloSandboxTest() : SandboxGameFixture(20261223) {}
};

TEST_F(BuffaloSandboxTest, TwentySpinsShowTheSandboxBalance) {
  RegisterGuest();

  // The room screen fetches the credentials.
  BuffaloRoom* room = nullptr;
  t.LoadScene(
      [&](engine::Scene& scene) {
        room = scenes::BuildBuffaloRoomScene(scene, {&settings, http.get()});
      },
      scenes::kBuffaloChooseRoomScene);
  ASSERT_TRUE(PumpUntil([&] { return !room->Connectingpanel->activeSelf(); }));
  const std::string userId = settings.GetString("UserId", "");
  // The lobby's user record leaves the main balance in the settings.
  settings.SetString("UserBalance", buffalo::FormatNumber(SandboxBalance(userId)));
  ASSERT_FALSE(userId.empty());
  EXPECT_FALSE(settings.GetString("Time", "").empty());

  // The room's play button enters the game screen, which connects with them.
  BuffaloEverything* game = nullptr;
  engine::SceneManager::Register(scenes::kBuffaloScene, [&](engine::Scene& scene) {
    game = scenes::BuildBuffaloScene(scene, {&settings, platform::DefaultWebSocketFactory(), ""});
  });
  engine::GameObject::FindByPath("BuffaloChooseRoom/Buffalo")
      ->GetComponent<engine::Button>()
      ->Press();
  t.Frames(1);
  ASSERT_NE(game, nullptr);
  t.Seconds(1.1f);  // first half of the loading bar, then connecting
  ASSERT_TRUE(PumpUntil([&] {
    return game->websocket && game->websocket->State() == platform::WebSocketState::Open;
  }));
  ASSERT_TRUE(t.TickUntil([&] { return !game->loadingScreen->activeSelf(); }, 300));
  EXPECT_FALSE(game->reconnectPanel->activeSelf());

  // The connection opened with the booked balances, so both are known before the first spin:
  // gold shows at once, and back on main the label is the sandbox's.
  ASSERT_TRUE(PumpUntil([&] { return game->mainBalance == SandboxBalance(userId); }));
  EXPECT_EQ(game->goldBalance, 10000);
  game->ChangeGold();
  EXPECT_EQ(game->topRemainingBalance->text, "10000");
  game->ChangeMainBalance();
  EXPECT_EQ(ParseNumber(game->topRemainingBalance->text), SandboxBalance(userId));
  double previous = SandboxBalance(userId);
  int wins = 0;
  for (int spin = 1; spin <= 20; ++spin) {
    SCOPED_TRACE("spin " + std::to_string(spin));
    game->RequestSpin();
    ASSERT_TRUE(game->isSpinInProgress);
    ASSERT_TRUE(PumpUntil([&] { return game->HasSpinResult; }));
    ASSERT_TRUE(t.TickUntil([&] { return !game->isSpinInProgress; }, 900));
    EXPECT_FALSE(game->SpinTimedOut);
    const double held = SandboxBalance(userId);
    EXPECT_EQ(ParseNumber(game->topRemainingBalance->text), held);
    // A spin without a win costs exactly the bet.
    if (game->BSMWinAmount == 0 && game->pendingFreeGames.empty()) {
      EXPECT_EQ(held, previous - game->BetAmount());
    }
    wins += game->BSMWinAmount > 0;
    previous = held;
  }
  EXPECT_EQ(server.admin().ListUsers().data.size(), 1u);
  RecordProperty("winning_spins", wins);
}

}  // namespace
}  // namespace buffalo
