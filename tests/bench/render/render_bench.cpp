// Headless frame cost: a full-screen scene of 500 elements (sprites, sliced panels, plain
// colours and texts) drawn offscreen, as the client does for each screenshot.
#include <benchmark/benchmark.h>

#include <string>

#include "art/library.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/testing/test_engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/host.h"
#include "shell/renderer.h"

namespace {

int gElements = 500;

void BuildScene(engine::Scene&) {
  art::Library& art = art::Library::Instance();
  engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
  canvas->rectTransform()->sizeDelta = {1920, 1080};
  canvas->AddComponent<engine::Image>()->color = {0.1f, 0.05f, 0.2f, 1};
  // 25 x 20 cells over the frame; each cell is one element, a quarter of them texts.
  for (int i = 0; i < gElements - 1; ++i) {
    int col = i % 25, row = i / 25;
    engine::GameObject* g = engine::GameObject::CreateUI("E" + std::to_string(i), canvas);
    g->rectTransform()->anchoredPosition = {-960 + 38.4f + col * 76.8f, 540 - 27 - row * 54.0f};
    g->rectTransform()->sizeDelta = {72, 50};
    switch (i % 4) {
      case 0: g->AddComponent<engine::Image>()->sprite = art.Symbol(i % 13); break;
      case 1: {
        auto* image = g->AddComponent<engine::Image>();
        image->sprite = art.Sprite("button_green");
        image->type = engine::ImageType::Sliced;
        break;
      }
      case 2: g->AddComponent<engine::Image>()->color = {0.2f, 0.6f, 0.9f, 0.7f}; break;
      case 3: {
        auto* text = g->AddComponent<engine::Text>();
        text->text = std::to_string(i * 37);
        text->fontSize = 22;
        text->color = engine::Color::White();
        break;
      }
    }
  }
}

// Argument: the element count (the background included); 500 is the figure that matters.
void BM_HeadlessFrame(benchmark::State& state) {
  gElements = static_cast<int>(state.range(0));
  engine::testing::TestEngine t;
  t.LoadScene(BuildScene);
  std::string error;
  shell::HostOptions options;
  options.headless = true;
  auto host = shell::Host::Create(options, &error);
  shell::Renderer renderer(shell::FindInterfaceFonts());
  std::vector<engine::GameObject*> roots;
  for (auto& r : engine::SceneManager::activeScene().roots()) roots.push_back(r.get());
  // The first frame uploads sprites and lays out texts; the steady frames are measured.
  host->BeginFrame();
  renderer.Draw(host->renderer(), 1920, 1080, roots, 0);
  for (auto _ : state) {
    host->BeginFrame();
    renderer.Draw(host->renderer(), 1920, 1080, roots, 0);
  }
  state.counters["quads"] = renderer.stats().quads;
  state.counters["texts"] = renderer.stats().texts;
}
BENCHMARK(BM_HeadlessFrame)->Arg(1)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
