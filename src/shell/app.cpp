#include "shell/app.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "platform/activity/network_activity.h"
#include "platform/files/atomic_file.h"
#include "platform/image/image_codec.h"
#include "platform/websocket/websocket.h"
#include "shell/network_pace.h"
#include "session/global_value_manager.h"
#include "shell/splash_scene.h"
#include "shell/wiring.h"

namespace shell {
namespace {

App* gApp = nullptr;  // the running client, for the back-key question asked from scene code

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

App::App(Options options) : options_(std::move(options)) {}

App::~App() {
  if (engine_) engine::RemoveFramePoller(this);
  driver_.reset();
  webViews_ = nullptr;
  wiring_.reset();
  engine_.reset();
  // The game connection went with its scene; let its closing handshake reach the server (the
  // local sandbox included, so it stops after).
  if (!platform::WaitForWebSocketsToClose(std::chrono::seconds(1))) {
    engine::Log::Warning("a WebSocket connection did not finish closing within 1 s");
  }
  if (stopOperator_) stopOperator_();
  renderer_.reset();
  host_.reset();
  if (gApp == this) gApp = nullptr;
}

bool App::BackKeyDown() { return gApp && gApp->input_.backPressed(); }

int App::frameWidth() const { return host_->designWidth(); }
int App::frameHeight() const { return host_->designHeight(); }

const std::vector<engine::GameObject*>& App::Roots() {
  // Kept between frames, so a steady frame allocates nothing for it.
  roots_.clear();
  for (engine::Scene* s : {&engine::SceneManager::activeScene(), &engine::SceneManager::persistentScene()})
    for (const auto& r : s->roots()) roots_.push_back(r.get());
  return roots_;
}

void App::Inject(const InputEvent& event) {
  input_.Handle(event, frameWidth(), frameHeight());
}

void App::Quit(int exitCode) {
  exitCode_ = exitCode;
  quit_ = true;
}

void App::PollFrame() {
  input_.BeginFrame();
  for (const InputEvent& e : queued_) input_.Handle(e, frameWidth(), frameHeight());
  queued_.clear();
  if (driver_) driver_->Step();
}

void App::FollowOrientation() {
  // Portrait scenes get a portrait frame; input maps onto whichever frame is current.
  auto o = engine::Screen::orientation();
  bool portrait = o == engine::ScreenOrientation::Portrait || o == engine::ScreenOrientation::PortraitUpsideDown;
  int w = portrait ? 1080 : 1920, h = portrait ? 1920 : 1080;
  if (w != host_->designWidth() || h != host_->designHeight()) {
    host_->SetDesignSize(w, h);
    renderer_->ForgetShownFrame();  // the frame was made anew
    // Headless, the new frame came with a new software renderer.
    if (host_->headless()) renderer_->RendererReplaced();
    engine::Screen::SetSize(host_->designWidth(), host_->designHeight());
  }
}

void App::DrawFrame() {
  host_->BeginFrame(false);  // the renderer clears what it does not cover
  renderer_->Draw(host_->renderer(), host_->designWidth(), host_->designHeight(), Roots(),
                  engine::Time::timeAsDouble());
}

void App::OverlayNextScreenshot(platform::Image picture, platform::WebViewFrame frame) {
  overlay_.emplace(std::move(picture), frame);
}

namespace {

// Draws `picture` scaled into `frame` over `image` (nearest pixel; a screenshot, not a render).
void DrawOver(platform::Image& image, const platform::Image& picture, const platform::WebViewFrame& frame) {
  if (picture.width <= 0 || picture.height <= 0 || frame.width <= 0 || frame.height <= 0) return;
  for (int y = std::max(frame.y, 0); y < std::min(frame.y + frame.height, image.height); ++y) {
    const int py = (y - frame.y) * picture.height / frame.height;
    for (int x = std::max(frame.x, 0); x < std::min(frame.x + frame.width, image.width); ++x) {
      const int px = (x - frame.x) * picture.width / frame.width;
      const std::uint8_t* from = &picture.rgba[(static_cast<size_t>(py) * picture.width + px) * 4];
      std::uint8_t* to = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
      std::copy(from, from + 3, to);
      to[3] = 255;
    }
  }
}

}  // namespace

std::optional<std::string> App::Screenshot(const std::string& file) {
  DrawFrame();
  std::optional<platform::Image> image = host_->ReadFrame();
  if (!image) return "could not read the frame";
  if (overlay_) {
    DrawOver(*image, overlay_->first, overlay_->second);
    overlay_.reset();
  }
  platform::PngResult png = platform::EncodePng(*image);
  if (!png) return "could not encode the screenshot: " + png.error;
  std::error_code ec;
  std::filesystem::path path(file);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.png->data()), static_cast<std::streamsize>(png.png->size()));
  if (!out) return "could not write " + file;
  engine::Log::Info("screenshot written: " + file);
  return std::nullopt;
}

bool App::Setup() {
  HostOptions ho;
  ho.headless = options_.headless;
  ho.windowWidth = options_.windowWidth;
  ho.windowHeight = options_.windowHeight;
  std::string error;
  host_ = Host::Create(ho, &error);
  if (!host_) {
    engine::Log::Error(error + (options_.headless ? "" : " (without a display, run with --headless)"));
    exitCode_ = 2;
    return false;
  }
  // The driver exists from the start so that its log holds every line of the run.
  if (!options_.drive.empty() || options_.drivePort >= 0) driver_ = std::make_unique<driver::Driver>(*this);
  renderer_ = std::make_unique<Renderer>(FindInterfaceFonts());
  engine_ = std::make_unique<engine::Engine>();
  engine::SceneManager::sceneLoaded().AddListener(
      [this](engine::Scene&) { heapTrim_.SceneLoaded(WallSeconds()); });
  gApp = this;
  engine::Screen::SetSize(host_->designWidth(), host_->designHeight());
  engine_->SetApplicationBackend(host_->CreateApplicationBackend());
  engine_->SetAudioBackend(host_->CreateAudioBackend());
  if (!options_.dataDir.empty()) engine::Application::SetPersistentDataPath(options_.dataDir);
  if (!options_.cacheDir.empty()) engine::Application::SetTemporaryCachePath(options_.cacheDir);

  auto resolved = ResolveOperator(options_);
  if (auto* e = std::get_if<std::string>(&resolved)) {
    engine::Log::Error("configuration: " + *e);
    exitCode_ = 2;
    return false;
  }
  const auto& configured = std::get<std::optional<session::ServiceConfig>>(resolved);
  if (!ConfigureOperator(configured, options_, &stopOperator_)) {
    exitCode_ = 2;
    return false;
  }

  platform::DesktopWebViewsOptions views;
  views.helperPath = platform::DefaultWebViewHelperPath();
  // Without a display of our own the web view gets an offscreen one, as the client does.
  views.offscreen = options_.headless || !std::getenv("DISPLAY");
  views.offscreenWidth = std::max(host_->designWidth(), host_->designHeight());
  views.offscreenHeight = views.offscreenWidth;
  views.logFile = (std::filesystem::path(engine::Application::temporaryCachePath()) / "webview.log").string();
  Host* host = host_.get();
  views.placement = [host] { return host->FramePlacement(); };
  views.backKey = [this] { queued_.push_back(KeyEvent(Key::Back)); };

  const bool onSandbox = !std::get<std::optional<session::ServiceConfig>>(resolved);
  auto routeCheck = ResolveRouteCheck(options_, onSandbox ? session::GlobalValueManager::apiUrl : "");
  if (auto* e = std::get_if<std::string>(&routeCheck)) {
    engine::Log::Error("configuration: " + *e);
    exitCode_ = 2;
    return false;
  }

  auto wiring = std::make_shared<ClientWiring>([] { return BackKeyDown(); },
                                               TrustedCaFile(options_, configured),
                                               std::get<route_check::RouteCheckSettings>(routeCheck),
                                               std::move(views));
  // A driven client never opens a chooser dialog: `pick_file` answers instead.
  if (driver_) wiring->gallery().scripted = true;
  galleryScript_ = &wiring->gallery().script();
  webViews_ = wiring->webViews();
  wiring_ = wiring;
  std::string first = options_.scene;
  if (first.empty()) first = engine::SceneManager::IsRegistered("Login") ? "Login" : kSplashScene;
  if (!engine::SceneManager::IsRegistered(first)) {
    engine::Log::Error("no scene named \"" + first + "\"");
    exitCode_ = 2;
    return false;
  }
  engine::SceneManager::LoadScene(first);

  if (driver_) {
    driver_->SetShotFolder(options_.shotDir);
    driver_->SetWallClockGrace(options_.headless);
    if (options_.drive == "-") {
      driver_->AddChannel(driver::OpenStdin());
    } else if (!options_.drive.empty()) {
      auto script = driver::OpenScript(options_.drive, &error);
      if (!script) {
        engine::Log::Error(error);
        exitCode_ = 2;
        return false;
      }
      driver_->AddChannel(std::move(script));
    }
    if (options_.drivePort >= 0) {
      auto listener = driver::Listener::Open(static_cast<std::uint16_t>(options_.drivePort), &error);
      if (!listener) {
        engine::Log::Error(error);
        exitCode_ = 2;
        return false;
      }
      // The token goes where only this user can read it; a client shows it in its first request.
      std::filesystem::path tokenFile =
          std::filesystem::path(engine::Application::persistentDataPath()) / "driver-token";
      std::error_code ec;
      std::filesystem::create_directories(tokenFile.parent_path(), ec);
      if (platform::FileWriteResult w = platform::WriteFileAtomically(tokenFile, listener->token() + "\n", 0600); !w) {
        engine::Log::Error("cannot write the driver token " + tokenFile.string() + ": " + w.error);
        exitCode_ = 2;
        return false;
      }
      engine::Log::Info("driver listening on 127.0.0.1:" + std::to_string(listener->port()) +
                        " (token in " + tokenFile.string() + ")");
      driver_->SetListener(std::move(listener));
    }
  }
  return true;
}

int App::Run() {
  if (!Setup()) return exitCode_;
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  // The first tick loads the first scene; input and the driver start on the frame after.
  engine_->Tick(0);
  engine::AddFramePoller(this);
  NetworkPace pace;
  while (!quit_) {
    if (!options_.headless) {
      for (InputEvent& e : host_->PollEvents()) queued_.push_back(std::move(e));
    }
    Uint64 now = SDL_GetPerformanceCounter();
    float wallDt = static_cast<float>((now - last) / ticksPerSecond);
    last = now;
    // Headless time is virtual: a fixed step however long the frame took.
    float dt = options_.headless ? options_.dt : std::min(wallDt, 0.1f);
    if (options_.headless) {
      std::this_thread::sleep_for(pace.Hold(engine::Time::timeAsDouble(), dt,
                                            NetworkPace::Clock::now(),
                                            platform::NetworkOperationsInFlight() > 0));
    }
    engine_->Tick(dt);
    heapTrim_.Frame(WallSeconds());
    FollowOrientation();
    if (input_.quitRequested() || engine::Application::quitRequested()) quit_ = true;
    if (quit_) break;
    if (!options_.headless) {
      // Only what changed is drawn, and a frame like the last one is not presented again;
      // either way the loop keeps to the display's rate (vsync does where the driver has it,
      // a sleep elsewhere).
      host_->BeginFrame(false);
      const bool drew = renderer_->DrawChanges(host_->renderer(), host_->designWidth(),
                                               host_->designHeight(), Roots(),
                                               engine::Time::timeAsDouble());
      if (host_->TakeRedrawRequest() || drew) host_->Present();
      const double spent = (SDL_GetPerformanceCounter() - now) / ticksPerSecond;
      const double wait = host_->RefreshInterval() - spent;
      if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
      continue;
    }
    if (driver_ && !driver_->failed() && driver_->scriptsFinished() && !driver_->hasListener() &&
        !options_.drive.empty()) {
      break;  // the script ran to its end
    }
    // Waiting for a client (or with nothing to drive), virtual time keeps to the wall clock
    // instead of racing ahead of whoever is about to ask something.
    if (!driver_ || driver_->idle()) SDL_Delay(static_cast<Uint32>(options_.dt * 1000));
  }
  return exitCode_;
}

platform::ScriptedGalleryPicker* App::GalleryScript() {
  return wiring_ ? galleryScript_ : nullptr;
}

}  // namespace shell
