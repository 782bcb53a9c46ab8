#pragma once
// The desktop client's frame loop: window (or offscreen frame), engine, renderer, input,
// driver. Each frame: window events are queued; Engine::Tick runs, and in its first phase the
// shell hands the queued input to the UI and then lets the driver take its request; after the
// tick the frame is drawn (headless frames are drawn only when a screenshot asks for them).
// In a window, a frame identical to the one shown (Renderer::Signature) is not drawn again,
// and the loop never runs faster than the display refreshes.
// Headless frames take a fixed virtual step and run as fast as they can, but no faster than
// the wall clock while a network operation is in flight.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/routine.h"
#include "shell/config.h"
#include "shell/driver/driver.h"
#include "shell/heap_trim.h"
#include "shell/host.h"
#include "shell/input.h"
#include "shell/renderer.h"

namespace shell {

class App : public driver::DriverHost, public engine::FramePoller {
 public:
  explicit App(Options options);
  ~App() override;

  // Sets everything up, registers the scenes, runs until quit; the process exit code.
  int Run();

  // DriverHost
  void Inject(const InputEvent& event) override;
  int frameWidth() const override;
  int frameHeight() const override;
  std::optional<std::string> Screenshot(const std::string& file) override;
  void Quit(int exitCode) override;
  engine::GameObject* LastPressTarget() const override { return input_.lastPressTarget(); }
  platform::ScriptedGalleryPicker* GalleryScript() override;
  platform::WebViewAutomation* webViews() const override { return webViews_; }
  void OverlayNextScreenshot(platform::Image picture, platform::WebViewFrame frame) override;

  // The platform back key went down this frame (Escape on the desktop).
  static bool BackKeyDown();

 private:
  void PollFrame() override;
  bool Setup();
  void DrawFrame();
  void FollowOrientation();
  const std::vector<engine::GameObject*>& Roots();

  Options options_;
  std::unique_ptr<Host> host_;          // first in, last out: textures die with it
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<engine::Engine> engine_;
  platform::ScriptedGalleryPicker* galleryScript_ = nullptr;  // inside wiring_
  std::shared_ptr<void> wiring_;        // services and scenes; goes before the engine
  platform::WebViewAutomation* webViews_ = nullptr;  // the wiring's
  std::optional<std::pair<platform::Image, platform::WebViewFrame>> overlay_;
  InputRouter input_;
  std::unique_ptr<driver::Driver> driver_;
  std::vector<InputEvent> queued_;
  std::vector<engine::GameObject*> roots_;
  HeapTrim heapTrim_;
  std::function<void()> stopOperator_;
  int exitCode_ = 0;
  bool quit_ = false;
};

}  // namespace shell
