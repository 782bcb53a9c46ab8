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

namespace buffalo {
namespace {

using Json = nlohmann::json;

class BuffaloSandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox::ServerOptions options;
    options.databasePath = ":memory:";
    options.seed = 20261223;
    options.pbkdf2Iterations = 1000;
    port = server.Start(options);
    session::ServiceConfig config;
    config.apiUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
    config.WebsocketUrl = "ws://127.0.0.1:" + std::to_string(port);
    config.agentcode = "SANDBOX";
    session::GlobalValueManager::Configure(config);
    http = platform::CreateHttpClient();
  }
  void TearDown() override {
    session::APIManager::Token.clear();
    server.Stop();
  }

  // Frames of no frame time while the network answers, so no time limit of the screen runs
  // down waiting for the loopback peer.
  bool PumpUntil(const std::function<bool()>& done, int maxMilliseconds = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMilliseconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      t.engine.Tick(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // A guest account, the way the lobby makes one; its bearer token goes to APIManager.
  void RegisterGuest() {
    bool finished = false;
    t.engine.StartRoutine([](platform::HttpClient& client, bool& done) -> engine::Routine {
      platform::HttpRequest request;
      request.method = platform::HttpMethod::Post;
      request.url = session::GlobalValueManager::apiUrl + "api/v1/user/auth/register";
      request.headers = {{"Content-Type", "application/json"}, {"agentCode", "SANDBOX"}};
      request.SetBody(R"({"marketingAgentCode":"INVITE1"})");
      platform::HttpResponse response = co_await client.Send(std::move(request));
      if (response.ok()) session::APIManager::Token = Json::parse(response.Text())["data"]["token"];
      done = true;
    }(*http, finished));
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    ASSERT_FALSE(session::APIManager::Token.empty());
  }

  double SandboxBalance(const std::string& userId) {
    const sandbox::AdminResult users = server.admin().ListUsers();
    for (const auto& user : users.data)
      if (user["id"] == userId) return user["amount"].get<double>();
    ADD_FAILURE() << "user " << userId << " not in the sandbox";
    return -1;
  }

  sandbox::Server server;
  std::uint16_t port = 0;
  platform::MemorySettingsStore settings;
  engine::testing::TestEngine t;
  std::unique_ptr<platform::HttpClient> http;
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

  // No balance has been pushed yet: the label shows the one the lobby stored.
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
