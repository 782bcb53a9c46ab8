#include "platform/webview/desktop_web_views.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/routine.h"
#include "engine/screen.h"
#include "platform/webview/web_view_url.h"

extern char** environ;

namespace platform {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t kMaxLine = 64u << 20;  // a snapshot answer or a script result, with room

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits for a child for up to `limit`, then kills it; never leaves a zombie behind. Says how
// it ended.
std::string Reap(pid_t pid, std::chrono::milliseconds limit) {
  if (pid <= 0) return "not running";
  auto how = [](int status) {
    return WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                               : "exit status " + std::to_string(WEXITSTATUS(status));
  };
  const auto until = Clock::now() + limit;
  int status = 0;
  while (Clock::now() < until) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return how(status);
    if (done < 0) return "already reaped";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return "still running, so killed";
}

std::vector<std::string> Environment(const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    if (!display.empty() &&
        (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=")))
      continue;
    if (entry.starts_with("GDK_BACKEND=")) continue;
    env.emplace_back(entry);
  }
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  env.push_back("GDK_BACKEND=x11");
  // No GPU is promised here (Xvfb has none): WebKit draws in software.
  env.push_back("WEBKIT_DISABLE_DMABUF_RENDERER=1");
  env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

class DesktopWebView;

struct DesktopWebViews::Core : engine::FramePoller {
  struct Record {
    DesktopWebView* view = nullptr;
    WebViewState state;
    int generation = -1;  // the helper that knows this view; -1: none yet
  };

  DesktopWebViewsOptions options;
  WebViewGlobalOptions globalOptions;
  std::map<int, Record> views;
  int nextId = 1;
  int newest = 0;

  pid_t helper = -1;
  pid_t xvfb = -1;
  int socket = -1;
  int logFd = -1;
  int generation = 0;
  std::string display;
  std::string input;
  Clock::time_point started;  // the helper's spawn
  Clock::time_point asked;    // the first command that needed a helper
  // Starting: Xvfb is on its way; commands wait in `queued` until the helper runs.
  bool starting = false;
  int displayPipe = -1;
  std::string displayDigits;
  std::string queued;
  bool firstPageReported = false;

  int nextSeq = 1;
  std::map<int, Done> waiting;

  int screenWidth = 0, screenHeight = 0;
  WebViewPlacement placed;

  explicit Core(DesktopWebViewsOptions o) : options(std::move(o)) {
    screenWidth = engine::Screen::width();
    screenHeight = engine::Screen::height();
    engine::AddFramePoller(this);
  }
  ~Core() override {
    engine::RemoveFramePoller(this);
    StopHelper();
    StopDisplay();
    if (logFd >= 0) close(logFd);
  }

  bool running() const { return helper > 0 && socket >= 0; }

  void Send(const json& command) {
    if (starting && !running()) {
      queued += command.dump() + "\n";
      return;
    }
    if (!running()) return;
    Write(command.dump() + "\n");
  }

  void Write(const std::string& line) {
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
      ssize_t n = ::send(socket, p, left, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        HelperGone("the web view helper stopped listening: " + std::string(std::strerror(errno)));
        return;
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
  }

  int LogFd() {
    if (logFd >= 0 || options.logFile.empty()) return logFd;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(options.logFile).parent_path(), ec);
    logFd = open(options.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    return logFd;
  }

  // An Xvfb display of our own; its number comes back on a pipe (-displayfd), so no display
  // number is ever guessed or fixed. The pipe is read a frame at a time (PollDisplay), so the
  // game's frames keep coming while Xvfb starts.
  bool BeginDisplay() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    std::string screen = std::to_string(options.offscreenWidth) + "x" +
                         std::to_string(options.offscreenHeight) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3",   "-screen",   "0",
                                     screen, "-nolisten",  "tcp", "-terminate"};
    auto argv = Pointers(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (LogFd() >= 0) {
      posix_spawn_file_actions_adddup2(&actions, logFd, 1);
      posix_spawn_file_actions_adddup2(&actions, logFd, 2);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    int rc = posix_spawnp(&xvfb, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      xvfb = -1;
      engine::Log::Error(std::string("cannot start Xvfb for the web view: ") + std::strerror(rc));
      return false;
    }
    displayPipe = fds[0];
    displayDigits.clear();
    return true;
  }

  enum class DisplayStep { Waiting, Ready, Failed };

  DisplayStep PollDisplay() {
    char buffer[32];
    for (;;) {
      ssize_t n = read(displayPipe, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        if (Clock::now() - asked < std::chrono::seconds(15)) return DisplayStep::Waiting;
        engine::Log::Error("Xvfb for the web view named no display in 15 s");
        break;
      }
      if (n <= 0) {
        engine::Log::Error("Xvfb for the web view ended before naming its display");
        break;
      }
      displayDigits.append(buffer, static_cast<size_t>(n));
      const size_t end = displayDigits.find('\n');
      if (end == std::string::npos) continue;
      const std::string number = displayDigits.substr(0, end);
      if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        engine::Log::Error("Xvfb for the web view named no usable display");
        break;
      }
      close(displayPipe);
      displayPipe = -1;
      display = ":" + number;
      engine::Log::Info("web view display " + display + " (Xvfb, ready in " +
                        std::to_string(static_cast<int>(MillisecondsSince(asked))) + " ms)");
      return DisplayStep::Ready;
    }
    close(displayPipe);
    displayPipe = -1;
    StopDisplay();
    return DisplayStep::Failed;
  }

  void StopDisplay() {
    if (xvfb > 0) {
      kill(xvfb, SIGTERM);
      Reap(xvfb, std::chrono::milliseconds(3000));
    }
    xvfb = -1;
    display.clear();
  }

  // Asks for a helper: at once with a display, or once Xvfb has named its own.
  bool StartHelper() {
    if (running() || starting) return true;
    ++generation;
    firstPageReported = false;
    asked = Clock::now();
    if (options.offscreen && display.empty()) {
      if (!BeginDisplay()) return false;
      starting = true;
      return true;
    }
    return SpawnHelper();
  }

  bool SpawnHelper() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    std::vector<std::string> args = {options.helperPath};
    auto argv = Pointers(args);
    auto envTexts = Environment(display);
    auto envp = Pointers(envTexts);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
    if (LogFd() >= 0)
      posix_spawn_file_actions_adddup2(&actions, logFd, 2);
    else
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    started = Clock::now();
    int rc = posix_spawn(&helper, options.helperPath.c_str(), &actions, nullptr, argv.data(),
                         envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pair[1]);
    if (rc != 0) {
      close(pair[0]);
      helper = -1;
      engine::Log::Error("cannot start the web view helper " + options.helperPath + ": " +
                         std::strerror(rc));
      return false;
    }
    socket = pair[0];
    engine::Log::Info("web view helper started (pid " + std::to_string(helper) + ")");
    Send({{"cmd", "options"},
          {"autoplay", globalOptions.allowAutoPlay},
          {"scripts", globalOptions.javaScriptEnabled}});
    SendPlacement();
    Write(queued);
    queued.clear();
    return true;
  }

  void SendPlacement() {
    placed = options.placement ? options.placement() : WebViewPlacement{};
    Send({{"cmd", "placement"},
          {"x", placed.x},
          {"y", placed.y},
          {"scale", placed.scale},
          {"window", placed.window}});
  }

  // The client's window moved or was resized: its views follow it.
  void FollowPlacement() {
    if (!options.placement || !running()) return;
    const WebViewPlacement now = options.placement();
    if (now.x == placed.x && now.y == placed.y && now.scale == placed.scale &&
        now.window == placed.window)
      return;
    SendPlacement();
    for (auto& [id, r] : views) {
      if (r.generation != generation) continue;
      const WebViewFrame& f = r.state.frame;
      Send({{"cmd", "frame"},
            {"id", id},
            {"x", f.x},
            {"y", f.y},
            {"width", f.width},
            {"height", f.height}});
    }
  }

  void StopHelper() {
    if (displayPipe >= 0) close(displayPipe);
    displayPipe = -1;
    starting = false;
    queued.clear();
    if (helper <= 0) return;
    Send({{"cmd", "quit"}});
    if (socket >= 0) close(socket);
    socket = -1;
    Reap(helper, std::chrono::milliseconds(3000));
    helper = -1;
  }

  // The helper crashed or quit: its views are gone, and their owners hear of it.
  void HelperGone(const std::string& why) {
    if (helper <= 0) return;
    if (socket >= 0) close(socket);
    socket = -1;
    // A helper that closed its end has ended, or is about to: its status says why.
    const std::string how = Reap(helper, std::chrono::milliseconds(500));
    engine::Log::Error("web view helper ended: " + why + " (" + how + ")");
    helper = -1;
    input.clear();
    // Xvfb goes with its last client (-terminate), so a client that dies leaves nothing
    // behind; the next launch starts both again.
    StopDisplay();
    CloseViews();
  }

  // Every view the ended helper (or the one that never came) knew, and every answer it owed.
  void CloseViews() {
    auto answers = std::move(waiting);
    waiting.clear();
    for (auto& [seq, done] : answers) done(false, "the web view helper ended");
    std::vector<int> ids;
    for (auto& [id, r] : views) {
      if (r.generation == generation) {
        r.generation = -1;
        r.state = WebViewState{};
        ids.push_back(id);
      }
    }
    for (int id : ids) RaiseClose(id);
  }

  // The helper learns of a view when it first needs to draw or load it.
  bool Ensure(int id) {
    auto it = views.find(id);
    if (it == views.end()) return false;
    if (!StartHelper()) return false;
    Record& r = it->second;
    if (r.generation == generation) return true;
    r.generation = generation;
    r.state.exists = true;
    Send({{"cmd", "create"}, {"id", id}});
    const WebViewFrame& f = r.state.frame;
    Send({{"cmd", "frame"},
          {"id", id},
          {"x", f.x},
          {"y", f.y},
          {"width", f.width},
          {"height", f.height}});
    if (r.state.visible) Send({{"cmd", "show"}, {"id", id}});
    return true;
  }

  bool Known(int id) const {
    auto it = views.find(id);
    return it != views.end() && it->second.generation == generation && (running() || starting);
  }

  void RaiseClose(int id);
  void RaiseFinished(int id, int status, const std::string& url);
  void RaiseOrientation();

  void PollFrame() override {
    if (engine::Screen::width() != screenWidth || engine::Screen::height() != screenHeight) {
      screenWidth = engine::Screen::width();
      screenHeight = engine::Screen::height();
      RaiseOrientation();
    }
    if (starting) {
      DisplayStep step = PollDisplay();
      if (step == DisplayStep::Waiting) return;
      starting = false;
      if (step == DisplayStep::Failed || !SpawnHelper()) {
        queued.clear();
        StopDisplay();
        CloseViews();
        return;
      }
    }
    if (!running()) return;
    FollowPlacement();
    char buffer[65536];
    for (;;) {
      ssize_t n = recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        input.append(buffer, static_cast<size_t>(n));
        if (input.size() > kMaxLine) {
          HelperGone("an answer too long to read");
          return;
        }
        continue;
      }
      if (n == 0) {
        HelperGone("it closed its end");
        return;
      }
      if (errno == EINTR) continue;
      break;  // EAGAIN: nothing more this frame
    }
    // A handler may end this helper and start the next; its lines are not ours to read.
    const int reading = generation;
    size_t start = 0;
    for (size_t end;
         running() && generation == reading && (end = input.find('\n', start)) != std::string::npos;
         start = end + 1) {
      json event = json::parse(input.begin() + static_cast<std::ptrdiff_t>(start),
                               input.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
      if (!event.is_object()) {
        engine::Log::Warning("web view helper sent an unreadable line");
        continue;
      }
      try {
        Dispatch(event);
      } catch (const std::exception& e) {
        engine::Log::Warning(std::string("web view helper sent a malformed event: ") + e.what());
      }
    }
    if (running() && generation == reading) input.erase(0, start);
  }

  void Dispatch(const json& e) {
    const std::string ev = e.value("ev", "");
    if (ev == "ready") {
      engine::Log::Info("web view helper ready in " +
                        std::to_string(static_cast<int>(MillisecondsSince(started))) +
                        " ms (WebKitGTK " + e.value("version", "?") + ")");
      return;
    }
    if (ev == "back") {
      if (options.backKey) options.backKey();
      return;
    }
    if (ev == "eval" || ev == "snapshot") {
      auto it = waiting.find(e.value("seq", 0));
      if (it == waiting.end()) return;
      Done done = std::move(it->second);
      waiting.erase(it);
      bool ok = e.value("ok", false);
      done(ok,
           ok ? e.value(ev == "eval" ? "result" : "file", "") : e.value("error", "unknown error"));
      return;
    }
    const int id = e.value("id", 0);
    auto it = views.find(id);
    if (it == views.end() || it->second.generation != generation) return;
    WebViewState& s = it->second.state;
    if (ev == "state") {
      s.url = e.value("url", "");
      s.title = e.value("title", "");
      s.loading = e.value("loading", false);
    } else if (ev == "finished") {
      if (!firstPageReported) {
        firstPageReported = true;
        engine::Log::Info("web view first page finished " +
                          std::to_string(static_cast<int>(MillisecondsSince(started))) +
                          " ms after the helper started, " +
                          std::to_string(static_cast<int>(MillisecondsSince(asked))) +
                          " ms after the launch asked for it");
      }
      s.loading = false;
      RaiseFinished(id, e.value("status", 0), e.value("url", ""));
    } else if (ev == "failed") {
      engine::Log::Warning("WebView could not load " + LoggableUrl(e.value("url", "")) + ": " +
                           e.value("error", ""));
    } else if (ev == "close") {
      RaiseClose(id);
    } else if (ev == "crashed") {
      engine::Log::Error("the web view's page process ended");
      it->second.generation = -1;
      s = WebViewState{};
      Send({{"cmd", "destroy"}, {"id", id}});
      RaiseClose(id);
    }
  }

  int NewestId() const {
    if (views.count(newest)) return newest;
    return views.empty() ? 0 : views.rbegin()->first;
  }

  Record* Newest() {
    auto it = views.find(NewestId());
    return it == views.end() ? nullptr : &it->second;
  }

  void Ask(const char* cmd, json command, Done done) {
    const int id = NewestId();
    if (!id || !Known(id)) {
      done(false, "no web view page is open");
      return;
    }
    int seq = nextSeq++;
    waiting[seq] = std::move(done);
    command["cmd"] = cmd;
    command["id"] = id;
    command["seq"] = seq;
    Send(command);
  }
};

class DesktopWebView : public WebView {
 public:
  DesktopWebView(std::weak_ptr<DesktopWebViews::Core> core, int id)
      : core_(std::move(core)), id_(id) {}
  ~DesktopWebView() override {
    auto core = core_.lock();
    if (!core) return;
    if (core->Known(id_)) core->Send({{"cmd", "destroy"}, {"id", id_}});
    core->views.erase(id_);
  }

  void SetFrame(const WebViewFrame& f) override {
    With([&](auto& core, auto& r) {
      r.state.frame = f;
      if (core.Known(id_)) {
        core.SendPlacement();
        core.Send({{"cmd", "frame"},
                   {"id", id_},
                   {"x", f.x},
                   {"y", f.y},
                   {"width", f.width},
                   {"height", f.height}});
      }
    });
  }
  // The helper's windows appear and vanish at once; a fade is the game's own business.
  void Show(bool, float) override {
    With([&](auto& core, auto& r) {
      r.state.visible = true;
      if (core.Ensure(id_)) core.Send({{"cmd", "show"}, {"id", id_}});
    });
  }
  void Hide(bool, float) override {
    With([&](auto& core, auto& r) {
      r.state.visible = false;
      if (core.Known(id_)) core.Send({{"cmd", "hide"}, {"id", id_}});
    });
  }
  void Load(const std::string& url) override {
    With([&](auto& core, auto& r) {
      // A blank page in a view the helper has never seen needs no helper.
      if (url == "about:blank" && !core.Known(id_)) return;
      if (!core.Ensure(id_)) return;
      r.state.url = url;
      r.state.loading = true;
      core.Send({{"cmd", "load"}, {"id", id_}, {"url", url}});
    });
  }
  void Stop() override {
    With([&](auto& core, auto&) {
      if (core.Known(id_)) core.Send({{"cmd", "stop"}, {"id", id_}});
    });
  }

 private:
  template <class F>
  void With(F&& f) {
    auto core = core_.lock();
    if (!core) return;
    auto it = core->views.find(id_);
    if (it == core->views.end()) return;
    f(*core, it->second);
  }

  std::weak_ptr<DesktopWebViews::Core> core_;
  int id_;
};

void DesktopWebViews::Core::RaiseClose(int id) {
  auto it = views.find(id);
  if (it != views.end() && it->second.view) it->second.view->closeRequested.Invoke();
}

void DesktopWebViews::Core::RaiseFinished(int id, int status, const std::string& url) {
  auto it = views.find(id);
  if (it != views.end() && it->second.view) it->second.view->pageFinished.Invoke(status, url);
}

void DesktopWebViews::Core::RaiseOrientation() {
  std::vector<DesktopWebView*> live;
  for (auto& [id, r] : views) live.push_back(r.view);
  for (auto* v : live) v->orientationChanged.Invoke();
}

DesktopWebViews::DesktopWebViews(DesktopWebViewsOptions options)
    : core_(std::make_shared<Core>(std::move(options))) {}

DesktopWebViews::~DesktopWebViews() = default;

void DesktopWebViews::SetGlobalOptions(const WebViewGlobalOptions& options) {
  core_->globalOptions = options;
  core_->Send({{"cmd", "options"},
               {"autoplay", options.allowAutoPlay},
               {"scripts", options.javaScriptEnabled}});
}

std::unique_ptr<WebView> DesktopWebViews::Create(const WebViewOptions&) {
  int id = core_->nextId++;
  auto view = std::make_unique<DesktopWebView>(core_, id);
  core_->views[id].view = view.get();
  core_->newest = id;
  return view;
}

WebViewState DesktopWebViews::State() const {
  Core::Record* r = core_->Newest();
  if (!r) return {};
  WebViewState s = r->state;
  s.exists = true;
  return s;
}

void DesktopWebViews::Evaluate(const std::string& script, Done done) {
  core_->Ask("eval", {{"script", script}}, std::move(done));
}

void DesktopWebViews::Snapshot(const std::string& pngFile, Done done) {
  core_->Ask("snapshot", {{"file", pngFile}}, std::move(done));
}

bool DesktopWebViews::helperRunning() const {
  return core_->running() || core_->starting;
}

void DesktopWebViews::KillHelperForTest() {
  if (core_->helper > 0) kill(core_->helper, SIGKILL);
}

std::string DefaultWebViewHelperPath() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "casino-webview";
  return (self.parent_path() / "casino-webview").string();
}

}  // namespace platform
