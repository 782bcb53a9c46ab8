#pragma once
// An offscreen frame with a renderer over a test engine: build a scene, draw it, read pixels.
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/testing/test_engine.h"
#include "shell/host.h"
#include "shell/renderer.h"

namespace shell::testing {

struct Pixel {
  int r, g, b;
};

class RenderFixture {
 public:
  RenderFixture() {
    std::string error;
    HostOptions o;
    o.headless = true;
    host = Host::Create(o, &error);
    renderer = std::make_unique<Renderer>(FindInterfaceFonts());
  }

  std::vector<engine::GameObject*> Roots() const {
    std::vector<engine::GameObject*> roots;
    for (auto& r : engine::SceneManager::activeScene().roots()) roots.push_back(r.get());
    return roots;
  }

  // Draws the current scene and keeps the frame's pixels.
  void Draw() {
    host->BeginFrame();
    renderer->Draw(host->renderer(), host->designWidth(), host->designHeight(), Roots(),
                   engine.engine.time());
    frame = *host->ReadFrame();
  }

  Pixel At(int x, int y) const {
    const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
    return {p[0], p[1], p[2]};
  }

  // Frame pixels inside the box that differ from `background` by more than a little.
  int Differing(int x0, int y0, int x1, int y1, Pixel background) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Pixel p = At(x, y);
        n += std::abs(p.r - background.r) + std::abs(p.g - background.g) +
                 std::abs(p.b - background.b) > 30;
      }
    return n;
  }

  engine::testing::TestEngine engine;
  std::unique_ptr<Host> host;
  std::unique_ptr<Renderer> renderer;
  platform::Image frame;
};

}  // namespace shell::testing
