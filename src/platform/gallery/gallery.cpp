/*
 * Answers gallery requests from a script and chooses between that script and the native picker. A
 * scripted pick and its answer may come in either order: whichever is first is stored until the
 * other arrives. The switch is consulted on each request, so flipping it does not move a pick
 * already waiting.
 */
#include "platform/gallery/gallery.h"

#include "engine/routine.h"

namespace platform {

namespace detail {
void ResumeGalleryWaiter(std::coroutine_handle<> h) {
  engine::ResumeRoutine(h);
}
}  // namespace detail

namespace {
template <class T>
std::shared_ptr<detail::GalleryAnswer<T>> Answered(T value) {
  auto answer = std::make_shared<detail::GalleryAnswer<T>>();
  answer->done = true;
  answer->value = std::move(value);
  return answer;
}
}  // namespace

GalleryWait<GalleryPermission> ScriptedGalleryPicker::RequestPermission() {
  const bool deny = std::exchange(denyNext_, false);
  return GalleryWait(Answered(deny ? GalleryPermission::Denied : GalleryPermission::Granted));
}

GalleryWait<PickAnswer> ScriptedGalleryPicker::PickImage(const std::string& mime,
                                                         const std::string&) {
  ++picks_;
  lastMime_ = mime;
  // The queue holds an optional of an optional: an engaged outer value with an empty inner one is
  // a queued cancel.
  if (queued_) {
    PickAnswer path = std::move(*queued_);
    queued_.reset();
    return GalleryWait(Answered(std::move(path)));
  }
  // A pick still waiting is superseded: its routine gets a cancel.
  if (pending_) pending_->Complete(std::nullopt);
  pending_ = std::make_shared<detail::GalleryAnswer<PickAnswer>>();
  return GalleryWait(pending_);
}

void ScriptedGalleryPicker::AnswerPick(PickAnswer path) {
  if (pending_ && !pending_->done) {
    // Emptied before completing, because the resumed routine may start another pick and set
    // pending_ anew.
    auto pending = std::exchange(pending_, nullptr);
    pending->Complete(std::move(path));
    return;
  }
  // Only one answer is kept; another given before the next pick replaces it.
  queued_ = std::move(path);
}

GalleryWait<GalleryPermission> SwitchableGalleryPicker::RequestPermission() {
  // Without a native picker the script answers even when scripted is off.
  return scripted || !native_ ? script_.RequestPermission() : native_->RequestPermission();
}

GalleryWait<PickAnswer> SwitchableGalleryPicker::PickImage(const std::string& mime,
                                                           const std::string& title) {
  return scripted || !native_ ? script_.PickImage(mime, title) : native_->PickImage(mime, title);
}

}  // namespace platform
