// One engine frame of a 2,000-object scene with 200 running routines, and the heap
// allocations a steady-state frame makes (target: none).
#include <benchmark/benchmark.h>


#include "allocation_counter.h"
#include "engine/engine.h"
#include "engine/log.h"


namespace {

// Per-frame work like a spinning symbol: moves and turns its transform.
class Spinner : public engine::Behaviour {
 protected:
  void Update() override {
    auto& t = transform();
    t.localEulerAngles.z += 90.0f * engine::Time::deltaTime();
    const engine::Vector3 p = t.localPosition();
    t.SetLocalPosition({p.x + 0.1f, p.y, p.z});
  }
};

class Pulser : public engine::Behaviour {
 public:
  int kind = 0;
  int ticks = 0;

 protected:
  void Start() override { StartRoutine(Run()); }
  engine::Routine Step() {
    co_await engine::NextFrame();
    ++ticks;
  }
  engine::Routine Run() {
    while (true) {
      switch (kind % 4) {
        case 0:
          co_await engine::NextFrame();
          break;
        case 1:
          co_await engine::WaitForSeconds(0.05f);
          break;
        case 2:
          co_await engine::WaitUntil([this] { return (++ticks & 3) == 0; });
          break;
        case 3:
          co_await engine::NextFrame();
          break;
      }
      transform().localScale.x = 1.0f + 0.001f * static_cast<float>(ticks & 7);
    }
  }
};

void BM_EngineFrame(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  engine::Engine e;
  engine::SceneManager::Register("Bench", [](engine::Scene&) {
    // 100 groups of 20: a realistic depth of three with UI rects among plain transforms.
    int routines = 0;
    for (int g = 0; g < 100; ++g) {
      engine::GameObject* group = engine::GameObject::CreateUI("group");
      for (int i = 0; i < 19; ++i) {
        engine::GameObject* o = engine::GameObject::CreateUI("item", group);
        o->AddComponent<Spinner>();
        if (routines < 200 && i % 9 == 0) {
          o->AddComponent<Pulser>()->kind = routines;
          ++routines;
        }
      }
    }
  });
  engine::SceneManager::LoadScene("Bench");
  const float dt = 1.0f / 60.0f;
  for (int i = 0; i < 120; ++i) e.Tick(dt);  // warm up: starts done, vectors at capacity

  const std::size_t before = bench::AllocationCount();
  for (auto _ : state) e.Tick(dt);
  const std::size_t allocations = bench::AllocationCount() - before;
  std::size_t objects = 0;
  for (auto& root : engine::SceneManager::activeScene().roots()) objects += 1 + root->childCount();
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["behaviours"] = static_cast<double>(e.behaviourCount());
  state.counters["routines"] = static_cast<double>(e.routines().runningCount());
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
