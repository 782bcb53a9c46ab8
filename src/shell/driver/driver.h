#pragma once
// The automation driver: runs one request at a time at a fixed point of the frame (after
// input, before Update), so a script sees exactly what a player would. Requests that span
// frames (wait, wait_for, frames, drag, load) are continued at the same point of later frames.
#include <cstdint>
#include <deque>
#include <mutex>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/image/image_codec.h"
#include "platform/webview/web_view_automation.h"
#include "shell/driver/channel.h"
#include "shell/driver/request.h"
#include "shell/input_event.h"

namespace engine {
class GameObject;
}
namespace platform {
class ScriptedGalleryPicker;
}

namespace shell::driver {

// What the driver needs from the running client.
class DriverHost {
 public:
  virtual ~DriverHost() = default;
  // Feeds an event through the same path as real input; positions in frame pixels.
  virtual void Inject(const InputEvent& event) = 0;
  virtual int frameWidth() const = 0;
  virtual int frameHeight() const = 0;
  // Draws the current state and writes it as a PNG; the error text when it could not.
  virtual std::optional<std::string> Screenshot(const std::string& file) = 0;
  virtual void Quit(int exitCode) = 0;
  // Null when nothing interactive took the last press.
  virtual engine::GameObject* LastPressTarget() const = 0;
  // Where `pick_file` answers the gallery picker; null when the client has none.
  virtual platform::ScriptedGalleryPicker* GalleryScript() { return nullptr; }
  // The providers' web views, or null when this client has none.
  virtual platform::WebViewAutomation* webViews() const { return nullptr; }
  // A picture (the visible web view's) to draw over the next screenshot at `frame`, in frame
  // pixels.
  virtual void OverlayNextScreenshot(platform::Image picture, platform::WebViewFrame frame) {
    (void)picture;
    (void)frame;
  }
};

// The log lines since the driver's last `log` request, the newest kept when there are many
// (a long session that never asks must not grow without end). Log lines come from any thread.
class RecentLog : public engine::LogSink {
 public:
  static constexpr size_t kKeep = 5000;
  void Write(engine::LogLevel level, std::string_view text) override;
  // The lines, oldest first, and how many older ones were dropped; empties the log.
  std::vector<engine::LogLine> Take(size_t* dropped);

 private:
  std::mutex mutex_;
  std::deque<engine::LogLine> lines_;
  size_t dropped_ = 0;
};

class Driver {
 public:
  explicit Driver(DriverHost& host);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  void AddChannel(std::unique_ptr<Channel> channel);
  void SetListener(std::unique_ptr<Listener> listener);
  // Headless frames race ahead of the wall clock, but servers answer in wall-clock time. With
  // grace on, a wait_for whose time-out has passed in frame time keeps waiting, at the wall
  // clock's pace, until as much wall-clock time has passed too.
  void SetWallClockGrace(bool on) { wallClockGrace_ = on; }
  // Folder for screenshots named without one.
  void SetShotFolder(std::string folder) { shotFolder_ = std::move(folder); }

  // The driver's point of the frame: continue the request in progress, or start the next.
  void Step();
  // Nothing in progress and no request waiting (the loop may rest until the next frame).
  bool idle() const { return (!pending_ && !lineReady_) || pacing_; }
  // Every script channel has ended (listeners never end).
  bool scriptsFinished() const;
  bool hasListener() const { return listener_ != nullptr; }
  bool failed() const { return failed_; }

 private:
  struct Pending;
  void Start(Channel& channel, const Request& request);
  void Finish(Channel& channel, const Request& request, Reply reply);
  std::optional<Reply> Execute(Channel& channel, const Request& request);

  DriverHost& host_;
  std::vector<std::unique_ptr<Channel>> channels_;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<Pending> pending_;
  std::shared_ptr<RecentLog> log_;
  std::string shotFolder_ = "out";
  int shots_ = 0;
  size_t nextChannel_ = 0;
  bool lineReady_ = false;
  bool pacing_ = false;
  bool wallClockGrace_ = false;
  bool failed_ = false;
};

}  // namespace shell::driver
