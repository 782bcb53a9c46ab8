#include "shell/host.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/log.h"

namespace shell {

Key KeyFromName(const std::string& name) {
  static const std::pair<const char*, Key> kNames[] = {
      {"back", Key::Back},         {"escape", Key::Back},   {"enter", Key::Enter},
      {"return", Key::Enter},      {"tab", Key::Tab},       {"backspace", Key::Backspace},
      {"delete", Key::Delete},     {"left", Key::Left},     {"right", Key::Right},
      {"home", Key::Home},         {"end", Key::End},       {"copy", Key::Copy},
      {"paste", Key::Paste},       {"select_all", Key::SelectAll}};
  for (auto [n, k] : kNames)
    if (name == n) return k;
  return Key::None;
}

namespace {

// ---- audio ----

// Mixer channels belong to the source that last started on them; a finished channel may be
// reused by another sound, so every operation checks the owner first.
class MixerBackend : public engine::AudioBackend {
 public:
  static constexpr int kChannels = 32;

  MixerBackend() { Mix_AllocateChannels(kChannels); }
  ~MixerBackend() override {
    Mix_HaltChannel(-1);
    for (auto& [key, entry] : chunks_) Mix_FreeChunk(entry.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Play(const engine::AudioSource& source, const engine::AudioClip& clip, float volume,
            bool loop) override {
    Stop(source);
    int channel = Start(clip, volume, loop ? -1 : 0);
    if (channel >= 0) {
      owner_[channel] = &source;
      channelOf_[&source] = channel;
    }
  }
  void PlayOneShot(const engine::AudioSource&, const engine::AudioClip& clip,
                   float volume) override {
    int channel = Start(clip, volume, 0);
    if (channel >= 0) owner_[channel] = nullptr;
  }
  void Stop(const engine::AudioSource& source) override {
    if (int c = ChannelOf(source); c >= 0) Mix_HaltChannel(c);
    channelOf_.erase(&source);
  }
  void Pause(const engine::AudioSource& source) override {
    if (int c = ChannelOf(source); c >= 0) Mix_Pause(c);
  }
  void Resume(const engine::AudioSource& source) override {
    if (int c = ChannelOf(source); c >= 0) Mix_Resume(c);
  }
  void SetVolume(const engine::AudioSource& source, float volume) override {
    if (int c = ChannelOf(source); c >= 0) Mix_Volume(c, ToMixVolume(volume));
  }

 private:
  struct Entry {
    Mix_Chunk* chunk = nullptr;
    size_t count = 0;
    uint64_t sum = 0;
  };

  static int ToMixVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
  }

  int ChannelOf(const engine::AudioSource& source) const {
    auto it = channelOf_.find(&source);
    if (it == channelOf_.end() || owner_[it->second] != &source) return -1;
    return it->second;
  }

  // A sparse checksum tells a clip apart from a different one that reuses its buffer address.
  static uint64_t Sum(const engine::AudioClip& clip) {
    uint64_t sum = clip.samples.size();
    for (size_t i = 0; i < clip.samples.size(); i += 61) sum = sum * 31 + uint16_t(clip.samples[i]);
    return sum;
  }

  Mix_Chunk* ChunkFor(const engine::AudioClip& clip) {
    if (clip.samples.empty() || clip.frequency <= 0 || clip.channels <= 0) return nullptr;
    const void* key = clip.samples.data();
    uint64_t sum = Sum(clip);
    auto it = chunks_.find(key);
    if (it != chunks_.end()) {
      if (it->second.count == clip.samples.size() && it->second.sum == sum) return it->second.chunk;
      Mix_FreeChunk(it->second.chunk);
      chunks_.erase(it);
    }
    // A WAV image in memory lets the mixer convert rate and channels to the device's.
    std::vector<uint8_t> wav(44 + clip.samples.size() * 2);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&wav[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&wav[at], &v, 2); };
    uint32_t bytes = static_cast<uint32_t>(clip.samples.size() * 2);
    std::memcpy(&wav[0], "RIFF", 4);
    put32(4, 36 + bytes);
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, static_cast<uint16_t>(clip.channels));
    put32(24, static_cast<uint32_t>(clip.frequency));
    put32(28, static_cast<uint32_t>(clip.frequency * clip.channels * 2));
    put16(32, static_cast<uint16_t>(clip.channels * 2));
    put16(34, 16);
    std::memcpy(&wav[36], "data", 4);
    put32(40, bytes);
    std::memcpy(&wav[44], clip.samples.data(), bytes);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) {
      engine::Log::Warning("audio: cannot prepare clip \"" + clip.name + "\": " + Mix_GetError());
      return nullptr;
    }
    chunks_[key] = Entry{chunk, clip.samples.size(), sum};
    return chunk;
  }

  int Start(const engine::AudioClip& clip, float volume, int loops) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return -1;
    int channel = Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0) return -1;  // every channel busy: the sound is dropped
    Mix_Volume(channel, ToMixVolume(volume));
    return channel;
  }

  std::unordered_map<const void*, Entry> chunks_;
  std::unordered_map<const engine::AudioSource*, int> channelOf_;
  const engine::AudioSource* owner_[kChannels] = {};
};

// ---- application services ----

class DesktopApplication : public engine::ApplicationBackend {
 public:
  explicit DesktopApplication(bool headless) : headless_(headless) {}
  bool OpenURL(const std::string& url) override {
    // Only the scheme and host are logged: launch addresses can carry session tokens.
    std::string shown = url.substr(0, url.find_first_of("/?#", url.find("://") + 3));
    if (headless_) {
      engine::Log::Info("open address (headless, not opened): " + shown);
      return true;
    }
    // SDL waits for xdg-open, whose exit status says whether any program took the address.
    if (SDL_OpenURL(url.c_str()) != 0) {
      engine::Log::Warning("cannot open address " + shown + ": " + SDL_GetError());
      return false;
    }
    return true;
  }
  std::string GetClipboard() override {
    if (headless_) return clipboard_;
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
  }
  void SetClipboard(const std::string& text) override {
    if (headless_ || SDL_SetClipboardText(text.c_str()) != 0) clipboard_ = text;
  }
  engine::NetworkReachability Reachability() override {
    return engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  void Quit() override {
    SDL_Event e{};
    e.type = SDL_QUIT;
    if (!headless_) SDL_PushEvent(&e);
    quit_ = true;
  }
  bool quit() const { return quit_; }

 private:
  bool headless_;
  bool quit_ = false;
  std::string clipboard_;
};

// True when the machine has a GPU device to open; without one any OpenGL is a software
// rasteriser, which costs more than SDL's own software renderer (tens of MB of compiler and
// driver mapped, a thread per core busy) and draws the same frame.
bool HasGpuDevice() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().starts_with("renderD")) return true;
  return std::filesystem::exists("/dev/nvidiactl", ec);
}

// The OpenGL context behind an accelerated renderer rasterises in software (Mesa's llvmpipe,
// softpipe or swrast: a GPU machine's virtual display, for one).
bool DrawsInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!name) return false;
  const std::string shown(reinterpret_cast<const char*>(name));
  for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (shown.find(rasteriser) != std::string::npos) return true;
  return false;
}

// SDL's accelerated renderer where a GPU draws, else its software renderer straight onto the
// window's surface (no OpenGL loaded at all).
SDL_Renderer* CreateWindowRenderer(SDL_Window* window) {
  if (HasGpuDevice()) {
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (renderer && !DrawsInSoftware(renderer)) return renderer;
    if (renderer) {
      engine::Log::Info("the OpenGL driver draws in software; drawing with SDL's own instead");
      SDL_DestroyRenderer(renderer);
    } else {
      engine::Log::Warning(std::string("no accelerated renderer, drawing in software: ") +
                           SDL_GetError());
    }
  }
  // Otherwise SDL would show the window's surface through an OpenGL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const Uint32 software = SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE;
  if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, software)) return renderer;
  // A video driver with no surface of its own (Wayland) shows it only that way.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
  return SDL_CreateRenderer(window, -1, software);
}

}  // namespace

// ---- window, frame and input ----

struct Host::Impl {
  HostOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* frame = nullptr;    // windowed: the design-space target
  SDL_Surface* surface = nullptr;  // headless: the software renderer's target
  int designW = 1920, designH = 1080;
  SDL_Rect shown{0, 0, 0, 0};      // where the frame lands in the window, window coordinates
  bool redraw = true;              // the window needs the frame shown again

  ~Impl() {
    if (frame) SDL_DestroyTexture(frame);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  bool MakeTarget(std::string* error) {
    if (options.headless) {
      if (renderer) SDL_DestroyRenderer(renderer);
      if (surface) SDL_FreeSurface(surface);
      surface = SDL_CreateRGBSurfaceWithFormat(0, designW, designH, 32, SDL_PIXELFORMAT_RGBA32);
      renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    } else {
      if (frame) SDL_DestroyTexture(frame);
      // In the window's own format and copied unblended (the frame is opaque), the software
      // renderer scales it straight into the window; otherwise SDL scales through a temporary
      // frame on every present.
      Uint32 format = SDL_GetWindowPixelFormat(window);
      if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format))
        format = SDL_PIXELFORMAT_RGBA32;
      frame = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, designW, designH);
      if (frame) SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    }
    if ((options.headless && !renderer) || (!options.headless && !frame)) {
      *error = std::string("cannot create the frame: ") + SDL_GetError();
      return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return true;
  }

  // Letter-boxes the design frame into the window and remembers where, for input mapping.
  void Layout() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    float scale = std::min(ww / float(designW), wh / float(designH));
    shown.w = static_cast<int>(designW * scale);
    shown.h = static_cast<int>(designH * scale);
    shown.x = (ww - shown.w) / 2;
    shown.y = (wh - shown.h) / 2;
  }

  engine::Vector2 ToDesign(float wx, float wy) const {
    if (shown.w <= 0 || shown.h <= 0) return {wx, wy};
    return {(wx - shown.x) * designW / float(shown.w), (wy - shown.y) * designH / float(shown.h)};
  }
};

Host::Host(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Host::~Host() = default;

std::unique_ptr<Host> Host::Create(const HostOptions& options, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  impl->designW = options.designWidth;
  impl->designH = options.designHeight;
  if (options.headless) {
    // Nothing of SDL's video layer is needed to draw onto a surface; the dummy driver keeps
    // any later video call from looking for a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(0) != 0) {
      *error = std::string("SDL: ") + SDL_GetError();
      return nullptr;
    }
  } else {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      *error = std::string("SDL video: ") + SDL_GetError();
      return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, options.windowWidth,
                                    options.windowHeight, SDL_WINDOW_RESIZABLE);
    if (!impl->window) {
      *error = std::string("cannot open a window: ") + SDL_GetError();
      return nullptr;
    }
    impl->renderer = CreateWindowRenderer(impl->window);
    if (!impl->renderer) {
      *error = std::string("cannot create a renderer: ") + SDL_GetError();
      return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(impl->renderer, &info) == 0) {
      engine::Log::Info(std::string("drawing with SDL's ") + info.name + " renderer" +
                        ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : ""));
    }
    SDL_StartTextInput();
  }
  if (!impl->MakeTarget(error)) return nullptr;
  return std::unique_ptr<Host>(new Host(std::move(impl)));
}

bool Host::headless() const { return impl_->options.headless; }
SDL_Renderer* Host::renderer() const { return impl_->renderer; }
int Host::designWidth() const { return impl_->designW; }
int Host::designHeight() const { return impl_->designH; }

void Host::SetDesignSize(int width, int height) {
  if (width == impl_->designW && height == impl_->designH) return;
  int oldW = impl_->designW, oldH = impl_->designH;
  impl_->designW = width;
  impl_->designH = height;
  // Headless, the software renderer is bound to its surface, so a new surface brings a new
  // renderer: whoever caches textures checks renderer() each frame.
  std::string error;
  if (!impl_->MakeTarget(&error)) {
    engine::Log::Error("cannot switch the frame to " + std::to_string(width) + "x" +
                       std::to_string(height) + ": " + error);
    impl_->designW = oldW;
    impl_->designH = oldH;
    impl_->MakeTarget(&error);
  }
}

std::vector<InputEvent> Host::PollEvents() {
  std::vector<InputEvent> out;
  if (impl_->options.headless) return out;
  impl_->Layout();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    InputEvent ev;
    switch (e.type) {
      case SDL_QUIT:
        ev.kind = InputEvent::Kind::Quit;
        out.push_back(ev);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SHOWN: case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED: case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            impl_->redraw = true;
            break;
          default:
            break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        impl_->redraw = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events; their synthesised mouse twins would double them.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown
                                                : InputEvent::Kind::PointerUp;
        ev.position = impl_->ToDesign(float(e.button.x), float(e.button.y));
        out.push_back(ev);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        ev.kind = InputEvent::Kind::PointerMove;
        ev.position = impl_->ToDesign(float(e.motion.x), float(e.motion.y));
        out.push_back(ev);
        break;
      case SDL_MOUSEWHEEL:
        ev.kind = InputEvent::Kind::Wheel;
        ev.position = {float(e.wheel.x), float(e.wheel.y)};
        out.push_back(ev);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(impl_->window, &ww, &wh);
        ev.kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::PointerDown
                  : e.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                           : InputEvent::Kind::PointerMove;
        ev.position = impl_->ToDesign(e.tfinger.x * ww, e.tfinger.y * wh);
        ev.pointerId = 1 + static_cast<int>(e.tfinger.fingerId % 1000);
        out.push_back(ev);
        break;
      }
      case SDL_TEXTINPUT:
        ev.kind = InputEvent::Kind::Text;
        ev.text = e.text.text;
        out.push_back(ev);
        break;
      case SDL_KEYDOWN: {
        bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
        Key k = Key::None;
        switch (e.key.keysym.sym) {
          case SDLK_ESCAPE: case SDLK_AC_BACK: k = Key::Back; break;
          case SDLK_RETURN: case SDLK_KP_ENTER: k = Key::Enter; break;
          case SDLK_TAB: k = Key::Tab; break;
          case SDLK_BACKSPACE: k = Key::Backspace; break;
          case SDLK_DELETE: k = Key::Delete; break;
          case SDLK_LEFT: k = Key::Left; break;
          case SDLK_RIGHT: k = Key::Right; break;
          case SDLK_HOME: k = Key::Home; break;
          case SDLK_END: k = Key::End; break;
          case SDLK_v: if (ctrl) k = Key::Paste; break;
          case SDLK_c: if (ctrl) k = Key::Copy; break;
          case SDLK_a: if (ctrl) k = Key::SelectAll; break;
          default: break;
        }
        if (k != Key::None) {
          ev.kind = InputEvent::Kind::Key;
          ev.key = k;
          out.push_back(ev);
        }
        break;
      }
      default:
        break;
    }
  }
  return out;
}

void Host::BeginFrame(bool clear) {
  if (!impl_->options.headless) SDL_SetRenderTarget(impl_->renderer, impl_->frame);
  if (!clear) return;
  SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(impl_->renderer);
}

void Host::Present() {
  if (impl_->options.headless) return;
  SDL_SetRenderTarget(impl_->renderer, nullptr);
  SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(impl_->renderer);
  impl_->Layout();
  // The renderer's output may be larger than the window on high-density screens.
  int ow = 0, oh = 0, ww = 1, wh = 1;
  SDL_GetRendererOutputSize(impl_->renderer, &ow, &oh);
  SDL_GetWindowSize(impl_->window, &ww, &wh);
  float sx = ow / float(std::max(ww, 1)), sy = oh / float(std::max(wh, 1));
  SDL_Rect dest{int(impl_->shown.x * sx), int(impl_->shown.y * sy), int(impl_->shown.w * sx),
                int(impl_->shown.h * sy)};
  SDL_RenderCopy(impl_->renderer, impl_->frame, nullptr, &dest);
  SDL_RenderPresent(impl_->renderer);
}

bool Host::TakeRedrawRequest() {
  bool wanted = impl_->redraw;
  impl_->redraw = false;
  return wanted;
}

double Host::RefreshInterval() const {
  SDL_DisplayMode mode{};
  int display = impl_->window ? SDL_GetWindowDisplayIndex(impl_->window) : -1;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return 1.0 / mode.refresh_rate;
  return 1.0 / 60;
}

std::optional<platform::Image> Host::ReadFrame() {
  platform::Image image;
  image.width = impl_->designW;
  image.height = impl_->designH;
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  if (impl_->options.headless) {
    SDL_Surface* s = impl_->surface;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < image.height; ++y) {
      std::memcpy(&image.rgba[static_cast<size_t>(y) * image.width * 4],
                  static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                  static_cast<size_t>(image.width) * 4);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  } else {
    SDL_Texture* previous = SDL_GetRenderTarget(impl_->renderer);
    SDL_SetRenderTarget(impl_->renderer, impl_->frame);
    int rc = SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                  image.rgba.data(), image.width * 4);
    SDL_SetRenderTarget(impl_->renderer, previous);
    if (rc != 0) {
      engine::Log::Error(std::string("cannot read the frame: ") + SDL_GetError());
      return std::nullopt;
    }
  }
  // The frame is opaque; clear alpha left by blending must not make the PNG see-through.
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

std::unique_ptr<engine::AudioBackend> Host::CreateAudioBackend() {
  if (impl_->options.headless) return std::make_unique<engine::NullAudioBackend>();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    engine::Log::Warning(std::string("no audio device, playing silently: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<engine::NullAudioBackend>();
  }
  return std::make_unique<MixerBackend>();
}

std::unique_ptr<engine::ApplicationBackend> Host::CreateApplicationBackend() {
  return std::make_unique<DesktopApplication>(impl_->options.headless);
}

}  // namespace shell

// Last, because the X11 headers behind it define names (None, Bool) the code above uses.
#include <SDL_syswm.h>

namespace shell {

platform::WebViewPlacement Host::FramePlacement() {
  platform::WebViewPlacement placement;
  if (impl_->options.headless || !impl_->window) return placement;
  impl_->Layout();
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(impl_->window, &wx, &wy);
  placement.x = wx + impl_->shown.x;
  placement.y = wy + impl_->shown.y;
  placement.scale = impl_->shown.w / double(std::max(impl_->designW, 1));
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
#if defined(SDL_VIDEO_DRIVER_X11)
  if (SDL_GetWindowWMInfo(impl_->window, &info) && info.subsystem == SDL_SYSWM_X11) {
    placement.window = static_cast<unsigned long>(info.info.x11.window);
  }
#endif
  return placement;
}

}  // namespace shell
