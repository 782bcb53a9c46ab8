#pragma once
// The SDL side of the desktop host, window and offscreen alike:
//  - a resizable window whose design-space frame (1920x1080, or 1080x1920 for portrait
//    scenes) is drawn letter-boxed, or with headless an offscreen software surface, so no
//    display is needed;
//  - mouse, touch, keyboard and text input turned into design-space InputEvents;
//    Escape and the Android back key become Key::Back;
//  - the clipboard and the address opener (in memory when headless);
//  - sound through SDL2_mixer, or silence when headless or when no audio device opens.
// Drawing itself is the renderer's; this unit hands it an SDL_Renderer whose target is the
// design-space frame.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/audio.h"
#include "platform/image/image_codec.h"
#include "platform/webview/desktop_web_views.h"
#include "shell/input_event.h"

struct SDL_Renderer;

namespace shell {

struct HostOptions {
  bool headless = false;
  int windowWidth = 1280;
  int windowHeight = 720;
  int designWidth = 1920;
  int designHeight = 1080;
  std::string title = "Casino";
};

class Host {
 public:
  // Null with *error set when SDL cannot give what was asked for.
  static std::unique_ptr<Host> Create(const HostOptions& options, std::string* error);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  bool headless() const;
  SDL_Renderer* renderer() const;
  int designWidth() const;
  int designHeight() const;
  // Switches between landscape and portrait frames; the next frame draws at the new size.
  void SetDesignSize(int width, int height);

  // Window and device events since the last call, in design-space coordinates.
  std::vector<InputEvent> PollEvents();
  // Starts a frame: the render target is the design-space frame, cleared unless the caller
  // draws all of it (the renderer clears what its first picture leaves).
  void BeginFrame(bool clear = true);
  // Shows the frame (letter-boxed into the window); nothing to show when headless.
  void Present();
  // The window was shown, uncovered or resized since the last call: the frame must be shown
  // again even if nothing in it changed.
  bool TakeRedrawRequest();
  // Seconds between two refreshes of the window's display (1/60 when it does not say).
  double RefreshInterval() const;
  // The pixels of the last frame drawn, design-sized, RGBA.
  std::optional<platform::Image> ReadFrame();

  // Where the design-space frame lies on the display, for windows kept over ours (the web
  // view); headless, the frame is the whole of an offscreen display at scale 1.
  platform::WebViewPlacement FramePlacement();

  std::unique_ptr<engine::AudioBackend> CreateAudioBackend();
  std::unique_ptr<engine::ApplicationBackend> CreateApplicationBackend();

 private:
  struct Impl;
  explicit Host(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace shell
