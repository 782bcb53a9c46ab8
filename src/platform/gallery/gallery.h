#pragma once
// Gallery picker: asks for permission to read the player's pictures and lets the player pick
// one image. Both answers arrive later on the main thread; await them from a routine:
//
//   GalleryPermission p = co_await gallery.RequestPermission();
//   std::optional<std::string> path = co_await gallery.PickImage("image/*", "");
//
// Destroying the awaiting routine drops the answer; nothing else is undone.
#include <coroutine>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace platform {

enum class GalleryPermission { Denied, Granted };

namespace detail {
// One request's answer, shared by the picker and the routine awaiting it. Main thread only.
template <class T>
struct GalleryAnswer {
  bool done = false;
  T value{};
  std::coroutine_handle<> waiter;
  void Complete(T answer);
};
void ResumeGalleryWaiter(std::coroutine_handle<> h);
template <class T>
void GalleryAnswer<T>::Complete(T answer) {
  if (done) return;
  done = true;
  value = std::move(answer);
  if (auto h = std::exchange(waiter, {})) ResumeGalleryWaiter(h);
}
}  // namespace detail

template <class T>
class [[nodiscard]] GalleryWait {
 public:
  explicit GalleryWait(std::shared_ptr<detail::GalleryAnswer<T>> answer)
      : answer_(std::move(answer)) {}
  GalleryWait(GalleryWait&&) noexcept = default;
  ~GalleryWait() {
    if (answer_) answer_->waiter = {};
  }
  bool await_ready() const { return answer_->done; }
  void await_suspend(std::coroutine_handle<> h) { answer_->waiter = h; }
  T await_resume() { return answer_->value; }

 private:
  std::shared_ptr<detail::GalleryAnswer<T>> answer_;
};

using PickAnswer = std::optional<std::string>;

class GalleryPicker {
 public:
  virtual ~GalleryPicker() = default;
  // Permission to read the player's pictures.
  virtual GalleryWait<GalleryPermission> RequestPermission() = 0;
  // One picture's file path, or nothing when the player cancels. `mime` filters what the
  // chooser shows ("image/*"); an empty title keeps the platform's own.
  virtual GalleryWait<PickAnswer> PickImage(const std::string& mime, const std::string& title) = 0;
};

// A picker that answers from a script instead of a dialog (tests, the automation driver):
// requests wait until Answer...() is called, or take an answer given before they came.
class ScriptedGalleryPicker : public GalleryPicker {
 public:
  GalleryWait<GalleryPermission> RequestPermission() override;
  GalleryWait<PickAnswer> PickImage(const std::string& mime, const std::string& title) override;

  // The next pick returns this path (or nothing for a cancel).
  void AnswerPick(PickAnswer path);
  // The next permission request is refused (then granted again).
  void DenyNextPermission() { denyNext_ = true; }
  // Whether a pick is waiting for its answer.
  bool pickPending() const { return pending_ && !pending_->done; }
  int pickCount() const { return picks_; }
  const std::string& lastMime() const { return lastMime_; }

 private:
  std::shared_ptr<detail::GalleryAnswer<PickAnswer>> pending_;
  std::optional<PickAnswer> queued_;
  bool denyNext_ = false;
  int picks_ = 0;
  std::string lastMime_;
};

// The desktop picker: permission is granted at once (a desktop has no gallery permission), and
// the pick opens the desktop's native file chooser (GTK's, through the portal where the desktop
// has one) in a helper process, so the client's own loop never blocks. Nothing is picked when
// no chooser can open (no display): the answer is then a cancel, logged.
std::unique_ptr<GalleryPicker> CreateDesktopGalleryPicker();

// A picker the shell can switch to scripted answers (the driver's `pick_file`): while scripted
// is on, requests go to the script, otherwise to the native picker.
class SwitchableGalleryPicker : public GalleryPicker {
 public:
  explicit SwitchableGalleryPicker(std::unique_ptr<GalleryPicker> native)
      : native_(std::move(native)) {}
  GalleryWait<GalleryPermission> RequestPermission() override;
  GalleryWait<PickAnswer> PickImage(const std::string& mime, const std::string& title) override;

  bool scripted = false;
  ScriptedGalleryPicker& script() { return script_; }

 private:
  std::unique_ptr<GalleryPicker> native_;
  ScriptedGalleryPicker script_;
};

}  // namespace platform
