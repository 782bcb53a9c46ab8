// The Buffalo screen as a player sees it while the five reels roll: each frame runs the game
// logic (Engine::Tick) and then draws the scene with the software renderer at 1920x1080: all
// of it (as a screenshot is drawn), or only what changed since the last frame (as a window's
// frame is kept up to date). Reported per frame: the percentiles of the draw and of the
// logic (timed separately, so the logic's figure includes what drawing does to the caches), and
// the heap allocations of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "allocation_counter.h"
#include "buffalo/buffalo_everything.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "platform/settings/memory_settings_store.h"
#include "platform/websocket/fake_websocket.h"
#include "scenes/buffalo/buffalo_scene.h"
#include "shell/host.h"
#include "shell/renderer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void RollingFrames(benchmark::State& state, bool changesOnly) {
  engine::Log::ClearSinks();
  platform::MemorySettingsStore settings;
  platform::FakeWebSocketHub hub;
  engine::Engine engine;
  buffalo::BuffaloEverything* game = nullptr;
  settings.SetString("UserId", "U1");
  engine::SceneManager::Register(scenes::kBuffaloScene, [&](engine::Scene& scene) {
    game = scenes::BuildBuffaloScene(scene, {&settings, hub.Factory(), "ws://game.bench"});
  });
  engine::SceneManager::LoadScene(scenes::kBuffaloScene);
  engine.Tick(0);
  for (int i = 0; i < 240 && game->loadingScreen->activeSelf(); ++i) engine.Tick(kDt);

  std::string error;
  shell::HostOptions options;
  options.headless = true;
  auto host = shell::Host::Create(options, &error);
  if (!host) {
    state.SkipWithError(error.c_str());
    return;
  }
  shell::Renderer renderer(shell::FindInterfaceFonts());
  std::vector<engine::GameObject*> roots;
  auto draw = [&] {
    roots.clear();
    for (const auto& r : engine::SceneManager::activeScene().roots()) roots.push_back(r.get());
    host->BeginFrame(false);  // as the client draws: the renderer clears what it must
    if (changesOnly) renderer.DrawChanges(host->renderer(), 1920, 1080, roots, engine.time());
    else renderer.Draw(host->renderer(), 1920, 1080, roots, engine.time());
  };
  auto spin = [&] {
    game->UpdateRemainingBalance(1000000000, 0);
    game->RequestSpin();
  };
  // One whole spin first (no answer comes, so it ends at its time limit), drawn, so every
  // sprite is uploaded and every label laid out: what is measured is the steady state.
  spin();
  for (int i = 0; i < 700; ++i) {
    engine.Tick(kDt);
    draw();
  }
  roots.reserve(roots.size() * 2);

  std::vector<double> drawMs, logicUs;
  drawMs.reserve(4096);
  logicUs.reserve(4096);
  std::size_t drawAllocations = 0, logicAllocations = 0, frames = 0;
  double redrawnPixels = 0;
  for (auto _ : state) {
    if (!game->isSpinInProgress || game->activeRollingReels != 5) {
      state.PauseTiming();
      spin();
      state.ResumeTiming();
    }
    std::size_t a0 = bench::AllocationCount();
    Clock::time_point t0 = Clock::now();
    engine.Tick(kDt);
    Clock::time_point t1 = Clock::now();
    std::size_t a1 = bench::AllocationCount();
    draw();
    Clock::time_point t2 = Clock::now();
    std::size_t a2 = bench::AllocationCount();
    // The frame that ends a spin at its time limit is not a rolling frame.
    if (!game->isSpinInProgress) continue;
    ++frames;
    logicUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    drawMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    logicAllocations += a1 - a0;
    drawAllocations += a2 - a1;
    redrawnPixels += renderer.stats().pixelsRedrawn;
  }
  const double n = frames ? static_cast<double>(frames) : 1;
  state.counters["draw_p50_ms"] = Percentile(drawMs, 0.50);
  state.counters["draw_p99_ms"] = Percentile(drawMs, 0.99);
  state.counters["logic_p50_us"] = Percentile(logicUs, 0.50);
  state.counters["logic_p99_us"] = Percentile(logicUs, 0.99);
  state.counters["draw_allocs"] = static_cast<double>(drawAllocations) / n;
  state.counters["logic_allocs"] = static_cast<double>(logicAllocations) / n;
  state.counters["quads"] = renderer.stats().quads;
  state.counters["texts"] = renderer.stats().texts;
  state.counters["blended_Mpx"] = renderer.stats().blendedPixels / 1e6;
  state.counters["opaque_Mpx"] = renderer.stats().opaquePixels / 1e6;
  state.counters["redrawn_Mpx"] = redrawnPixels / n / 1e6;
}

void BM_BuffaloRollingFrame(benchmark::State& state) { RollingFrames(state, false); }
void BM_BuffaloRollingFrameChangesOnly(benchmark::State& state) { RollingFrames(state, true); }
// Enough frames for a steady 99th percentile (20 s of play, two spins' time limits).
BENCHMARK(BM_BuffaloRollingFrame)->Iterations(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuffaloRollingFrameChangesOnly)->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace
