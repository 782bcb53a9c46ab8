// The Buffalo screen's per-frame cost while all five reels roll (logic only, headless), with
// the heap allocations of those frames, and the cost of handling a spin result that carries 20
// free games.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "allocation_counter.h"
#include "buffalo/buffalo_everything.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/json/json_record.h"
#include "platform/settings/memory_settings_store.h"
#include "platform/websocket/fake_websocket.h"
#include "scenes/buffalo/buffalo_scene.h"


namespace {

constexpr float kDt = 1.0f / 60.0f;

// A connected Buffalo screen with a large balance.
struct Screen {
  platform::MemorySettingsStore settings;
  platform::FakeWebSocketHub hub;
  engine::Engine engine;
  buffalo::BuffaloEverything* game = nullptr;

  Screen() {
    engine::Log::ClearSinks();
    settings.SetString("UserId", "U1");
    engine::SceneManager::Register(scenes::kBuffaloScene, [this](engine::Scene& scene) {
      game = scenes::BuildBuffaloScene(scene, {&settings, hub.Factory(), "ws://game.bench"});
    });
    engine::SceneManager::LoadScene(scenes::kBuffaloScene);
    engine.Tick(0);
    for (int i = 0; i < 240 && game->loadingScreen->activeSelf(); ++i) engine.Tick(kDt);
    game->UpdateRemainingBalance(1000000000, 0);
    // One whole spin first, so what is measured is the steady state.
    game->RequestSpin();
    for (int i = 0; i < 700; ++i) engine.Tick(kDt);
  }
};

void BM_RollingFrame(benchmark::State& state) {
  Screen screen;
  auto* game = screen.game;
  std::size_t quietFrames = 0, quietAllocations = 0, allAllocations = 0, frames = 0;
  for (auto _ : state) {
    if (!game->isSpinInProgress || game->activeRollingReels != 5) {
      // No answer comes, so the reels roll until the spin's time limit; then a new spin.
      state.PauseTiming();
      game->UpdateRemainingBalance(1000000000, 0);
      game->RequestSpin();
      state.ResumeTiming();
    }
    const std::size_t before = bench::AllocationCount();
    screen.engine.Tick(kDt);
    const std::size_t made = bench::AllocationCount() - before;
    ++frames;
    allAllocations += made;
    // The frame that ends a spin at its time limit writes labels and a log line; it is not a
    // rolling frame.
    if (!game->isSpinInProgress) continue;
    bool reshuffled = false;
    for (const auto& motion : game->reelMotions) reshuffled |= motion.shuffleTimer == 0;
    if (!reshuffled) {
      ++quietFrames;
      quietAllocations += made;
    }
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(frames ? double(allAllocations) / frames : 0);
  state.counters["allocs_per_frame_without_reshuffle"] =
      benchmark::Counter(quietFrames ? double(quietAllocations) / quietFrames : 0);
}
BENCHMARK(BM_RollingFrame);

std::string ResultWithFreeGrids(int count) {
  using Json = nlohmann::json;
  auto grid = [](int seed) {
    Json g = Json::array();
    for (int r = 0; r < 5; ++r) {
      Json reel = Json::array();
      for (int c = 0; c < 4; ++c) reel.push_back(1 + (seed * 7 + r * 5 + c * 3) % 13);
      g.push_back(reel);
    }
    return g;
  };
  Json result = {
      {"unique", 99},
      {"grid", grid(0)},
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
         {"grid", grid(k + 1)},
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
  for (auto _ : state) {
    screen.game->HandleServerMessage(message);
    benchmark::DoNotOptimize(screen.game->pendingFreeGames.size());
  }
  if (screen.game->pendingFreeGames.size() != 20) state.SkipWithError("free games not queued");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * message.size()));
}
BENCHMARK(BM_HandleResultWith20FreeGrids)->Unit(benchmark::kMicrosecond);

// The JSON library's share of the above: parsing the same text into a tree and freeing it.
void BM_ParseOnlyWith20FreeGrids(benchmark::State& state) {
  const std::string message = ResultWithFreeGrids(20);
  for (auto _ : state) benchmark::DoNotOptimize(platform::ParseJson(message).size());
}
BENCHMARK(BM_ParseOnlyWith20FreeGrids)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
