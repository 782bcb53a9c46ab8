#pragma once
// The cabinet screen built from its real scene, connected to a scripted game server, ticked
// with a fixed frame time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cabinet/htm.h"
#include "cabinet/slot_machine_controller.h"
#include "cabinet/web_socket_manager.h"
#include "engine/testing/test_engine.h"
#include "platform/settings/memory_settings_store.h"
#include "platform/websocket/fake_websocket.h"
#include "scenes/cabinet/cabinet_scene.h"

namespace cabinet::testing {

using Json = nlohmann::json;
using Grid = std::vector<std::vector<int>>;

// Server numbering (1..13): every cell symbol 1, so nothing wins unless a test says so.
inline Grid PlainGrid() {
  return Grid(5, std::vector<int>(4, 1));
}

inline Json FreeGrid(int unique, double payout, Grid grid = PlainGrid(),
                     std::vector<int> multipliers = {}, Json matches = Json::object()) {
  return Json{{"unique", unique},         {"grid", grid},
              {"payout", payout},         {"rate", 0},
              {"SymbolMatches", matches}, {"multiplierNumbers", multipliers}};
}

// A spin result as the server writes it.
inline Json Result(const Grid& grid, double payout = 0, double amount = 1000, double gold = 0,
                   Json matches = nullptr, int freeGames = 0, Json freeGrids = Json::array()) {
  return Json{{"unique", 1},
              {"grid", grid},
              {"payout", payout},
              {"totalFreePayout", 0},
              {"freeGames", freeGames},
              {"freeGrids", freeGrids},
              {"injected", false},
              {"symbolMatches", matches},
              {"userData", {{"userId", "U1"}, {"amount", amount}, {"gold", gold}}}};
}

// A block of `count` free games paying `each`, triggered by a spin paying `payout`.
inline Json FreeBlock(int count, double payout, double each, int grids = -1) {
  Json list = Json::array();
  for (int k = 0; k < (grids < 0 ? count : grids); ++k) list.push_back(FreeGrid(k + 1, each));
  return Result(PlainGrid(), payout, 5000, 0, nullptr, count, list);
}

inline Json BalancePush(double amount, double gold) {
  return Json{{"data", {{"userId", "U1"}, {"gold", gold}, {"amount", amount}}}};
}

class CabinetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.SetString("UserId", "U1");
    settings.SetString("Sign", "s1");
    settings.SetString("Time", "1700000000");
    t.LoadScene(
        [this](engine::Scene& scene) {
          const scenes::CabinetScene built = scenes::BuildCabinetScene(
              scene, {&settings, hub.Factory(), nullptr, "ws://game.test"});
          manager = built.manager;
          slot = built.slot;
        },
        scenes::kCabinetScene);
  }

  // Start, open, the second half of the bar and a balance: the cabinet is ready to play.
  void Connect(double balance = 1000) {
    ASSERT_TRUE(
        t.TickUntil([&] { return server() && !manager->loadingScreen->activeSelf(); }, 600));
    Send(BalancePush(balance, 0));
    t.Frames(1);
  }

  platform::FakeWebSocket* server() { return hub.Last(); }
  void Send(const Json& message) { server()->PeerSendText(message.dump()); }

  std::vector<Json> Requests() {
    std::vector<Json> out;
    if (!server()) return out;
    for (const auto& m : server()->sent()) out.push_back(Json::parse(m.Text()));
    return out;
  }

  // Answers every spin request with `result` as it arrives.
  void AnswerEverySpin(Json result) {
    hub.responder = [result](platform::FakeWebSocket& socket,
                             const platform::SentWebSocketMessage&) {
      socket.PeerSendText(result.dump());
    };
    if (server()) server()->onSent = hub.responder;
  }

  // Ticks until the cabinet is idle again after a spin (roll, presentation and locks).
  bool UntilIdle(int maxFrames = 3000) {
    return t.TickUntil(
        [&] {
          return !slot->isRolling && slot->rollFinished && !slot->IsWinAnimationPlaying() &&
                 manager->stopmanyspins && manager->stopmanyServer && !manager->isInForcedFreeSpin;
        },
        maxFrames);
  }

  int Count(const std::string& fragment) {
    const auto& calls = t.audio().calls;
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
      return c.find(fragment) != std::string::npos;
    }));
  }

  platform::MemorySettingsStore settings;
  platform::FakeWebSocketHub hub;
  engine::testing::TestEngine t;
  WebSocketManager* manager = nullptr;
  SlotMachineController* slot = nullptr;
};

}  // namespace cabinet::testing
