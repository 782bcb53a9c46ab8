#pragma once
// The Buffalo screen built from its real scene, connected to a scripted game server, ticked
// with a fixed frame time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "buffalo/buffalo_everything.h"
#include "engine/testing/test_engine.h"
#include "platform/settings/memory_settings_store.h"
#include "platform/websocket/fake_websocket.h"
#include "scenes/buffalo/buffalo_scene.h"

namespace buffalo::testing {

using Json = nlohmann::json;
using Grid = std::vector<std::vector<int>>;

// Server numbering (1..13): every cell a nine, so nothing lines up unless a test says so.
inline Grid PlainGrid() {
  return Grid(5, std::vector<int>(4, 1));
}

// A spin result as the server writes it.
inline Json Result(const Grid& grid, double payout = 0, double amount = 1000, double gold = 0,
                   Json matches = nullptr) {
  return Json{{"unique", 1},
              {"grid", grid},
              {"payout", payout},
              {"totalFreePayout", 0},
              {"freeGames", 0},
              {"freeGrids", Json::array()},
              {"injected", false},
              {"symbolMatches", matches},
              {"userData", {{"userId", "U1"}, {"amount", amount}, {"gold", gold}}}};
}

inline Json BalancePush(double amount, double gold) {
  return Json{{"data", {{"userId", "U1"}, {"gold", gold}, {"amount", amount}}}};
}

class BuffaloTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.SetString("UserId", "U1");
    settings.SetString("Sign", "s1");
    settings.SetString("Time", "1700000000");
    settings.SetString("UserBalance", "2500");
    Build();
  }

  void Build() {
    t.LoadScene(
        [this](engine::Scene& scene) {
          game = scenes::BuildBuffaloScene(scene, {&settings, hub.Factory(), "ws://game.test"});
        },
        scenes::kBuffaloScene);
  }

  // Loading bar, open and the second half of the bar: the screen is ready to play.
  void Connect(double balance = 1000) {
    t.Frames(1);  // Start runs with the first frame
    ASSERT_TRUE(t.TickUntil([&] { return !game->loadingScreen->activeSelf(); }, 600));
    ASSERT_NE(server(), nullptr);
    Send(BalancePush(balance, 0));
    t.Frames(1);
  }

  platform::FakeWebSocket* server() { return hub.Last(); }
  void Send(const Json& message) { server()->PeerSendText(message.dump()); }

  // The spin requests the server received, parsed.
  std::vector<Json> Requests() {
    std::vector<Json> out;
    if (!server()) return out;
    for (const auto& m : server()->sent()) out.push_back(Json::parse(m.Text()));
    return out;
  }

  std::string Label(engine::Text* text) { return text ? text->text : "<none>"; }

  int Count(const std::string& prefix) {
    const auto& calls = t.audio().calls;
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }

  // Answers every spin request with `result` the frame it arrives.
  void AnswerEverySpin(Json result) {
    hub.responder = [result](platform::FakeWebSocket& socket,
                             const platform::SentWebSocketMessage&) {
      socket.PeerSendText(result.dump());
    };
    if (server()) server()->onSent = hub.responder;
  }

  platform::MemorySettingsStore settings;
  platform::FakeWebSocketHub hub;
  engine::testing::TestEngine t;
  BuffaloEverything* game = nullptr;
};

}  // namespace buffalo::testing
