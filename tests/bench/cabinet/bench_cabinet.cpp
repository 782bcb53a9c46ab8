// The cabinet's per-frame cost while all five reels roll (logic only, headless), with the heap
// allocations of those frames, and the cost of applying a spin result that carries 20 free
// games.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "allocation_counter.h"
#include "cabinet/slot_machine_controller.h"
#include "cabinet/web_socket_manager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/settings/memory_settings_store.h"
#include "platform/websocket/fake_websocket.h"
#include "scenes/cabinet/cabinet_scene.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

using Json = nlohmann::json;

Json Grid(int seed) {
  Json g = Json::array();
  for (int r = 0; r < 5; ++r) {
    Json reel = Json::array();
    for (int c = 0; c < 4; ++c) reel.push_back(1 + (seed * 7 + r * 5 + c * 3) % 13);
    g.push_back(reel);
  }
  return g;
}

// A connected cabinet that has played one whole spin, so what is measured is the steady state.
struct Screen {
  platform::MemorySettingsStore settings;
  platform::FakeWebSocketHub hub;
  engine::Engine engine;
  cabinet::WebSocketManager* manager = nullptr;
  cabinet::SlotMachineController* slot = nullptr;

  Screen() {
    engine::Log::ClearSinks();
    settings.SetString("UserId", "U1");
    engine::SceneManager::Register(scenes::kCabinetScene, [this](engine::Scene& scene) {
      const auto built =
          scenes::BuildCabinetScene(scene, {&settings, hub.Factory(), nullptr, "ws://bench"});
      manager = built.manager;
      slot = built.slot;
    });
    engine::SceneManager::LoadScene(scenes::kCabinetScene);
    engine.Tick(0);
    for (int i = 0; i < 240 && manager->loadingScreen->activeSelf(); ++i) engine.Tick(kDt);
    manager->UpdateRemainingBalance(1000000000, 0);
    Json result = {{"grid", Grid(0)}, {"payout", 0}, {"userData", {{"amount", 1e9}, {"gold", 0}}}};
    manager->HandleServerMessage(result.dump());
    for (int i = 0; i < 600; ++i) engine.Tick(kDt);
  }

  // A roll held by a request still waiting, so every reel keeps rolling.
  void StartHeldRoll() {
    manager->waitingForServerResponse = false;
    slot->StartRoll();
    manager->waitingForServerResponse = true;
  }
};

void BM_RollingFrame(benchmark::State& state) {
  Screen screen;
  screen.StartHeldRoll();
  std::size_t allocations = 0, frames = 0;
  for (auto _ : state) {
    if (!screen.slot->isRolling) {
      // The watchdog freed the held roll after 15 s; hold a new one.
      state.PauseTiming();
      screen.StartHeldRoll();
      state.ResumeTiming();
    }
    const std::size_t before = bench::AllocationCount();
    screen.engine.Tick(kDt);
    allocations += bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(frames ? double(allocations) / frames : 0);
}
BENCHMARK(BM_RollingFrame);

std::string ResultWithFreeGrids(int count) {
  Json result = {
      {"unique", 99},
      {"grid", Grid(0)},
      {"payout", 120.5},
      {"totalFreePayout", 800},
      {"freeGames", count},
      {"freeGrids", Json::array()},
      {"injected", false},
      {"usedPayoutAmount", 1},
      {"injectedAmount", 0},
      {"injectedRemain", 0},
      {"totalRemain", 0},
      {"remainSpinCount", 0},
      {"symbolMatches",
       {{"13", {{"count", 3}, {"rowCount", 3}}}, {"5", {{"count", 4}, {"rowCount", 4}}}}},
      {"userData", {{"userId", "U1"}, {"amount", 150000.5}, {"gold", 12}}}};
  for (int k = 0; k < count; ++k) {
    result["freeGrids"].push_back(
        {{"unique", k + 1},
         {"grid", Grid(k + 1)},
         {"payout", 10.0 * k},
         {"rate", 1.5},
         {"SymbolMatches",
          {{"1", {{"count", 3}, {"rowCount", 3}}}, {"12", {{"count", 1}, {"rowCount", 5}}}}},
         {"multiplierNumbers", {2, 3, 2}}});
  }
  return result.dump();
}

void BM_HandleResultWith20FreeGrids(benchmark::State& state) {
  Screen screen;
  const std::string message = ResultWithFreeGrids(20);
  std::size_t queued = 0;
  for (auto _ : state) {
    screen.manager->HandleServerMessage(message);
    // The queue is appended to, never cleared by a result: empty it outside the timing.
    state.PauseTiming();
    queued = screen.slot->freeGameQueue1.size();
    screen.slot->freeGameQueue1.clear();
    state.ResumeTiming();
  }
  if (queued != 20) state.SkipWithError("free games not queued");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * message.size()));
}
BENCHMARK(BM_HandleResultWith20FreeGrids)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
