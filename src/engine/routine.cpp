/*
 * Runs coroutines as tasks that suspend on a wait and continue once it is met. Start runs a
 * routine up to its first suspension, SetWait records what it waits for, RunPhase resumes ready
 * tasks in start order, and Finish destroys the frame and recycles the slot. Handles carry a
 * generation, so one kept after its slot is reused no longer matches. Both the task order and the
 * separate frame poller list blank removed entries to null during iteration and close the gaps
 * afterwards.
 */
#include "engine/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/routine_scheduler.h"

namespace engine {
namespace {

// Frame time is summed from float steps, so a wait of 0.3 s after three 0.1 s frames must not
// miss by a rounding error.
constexpr double kTimeTolerance = 1e-5;

// A depth above zero means a polling pass is under way, possibly nested, and entries may be nulled
// but not erased.
struct PollerRegistry {
  std::vector<FramePoller*> pollers;
  int depth = 0;
  bool dirty = false;
};

PollerRegistry& Pollers() {
  // Each thread has its own list, so a poller must be removed on the thread that added it. The
  // list does not own its pollers.
  thread_local PollerRegistry registry;
  return registry;
}

std::string Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

void AddFramePoller(FramePoller* poller) {
  if (!poller) return;
  auto& r = Pollers();
  if (std::find(r.pollers.begin(), r.pollers.end(), poller) != r.pollers.end()) return;
  r.pollers.push_back(poller);
}

void RemoveFramePoller(FramePoller* poller) {
  auto& r = Pollers();
  for (auto& p : r.pollers) {
    if (p == poller) {
      // Nulling keeps indexes steady for a pass in progress, so a poller may remove itself or
      // others from PollFrame.
      p = nullptr;
      r.dirty = true;
    }
  }
  if (r.depth == 0 && r.dirty) {
    std::erase(r.pollers, nullptr);
    r.dirty = false;
  }
}

namespace detail {

void RunFramePollers() {
  auto& r = Pollers();
  ++r.depth;
  // Pollers added during the pass lie beyond n and are first called in the next one.
  const std::size_t n = r.pollers.size();
  for (std::size_t i = 0; i < n; ++i)
    if (FramePoller* p = r.pollers[i]) p->PollFrame();
  --r.depth;
  if (r.depth == 0 && r.dirty) {
    std::erase(r.pollers, nullptr);
    r.dirty = false;
  }
}

void SetWait(RoutineTask* task, std::coroutine_handle<> h, WaitKind kind, double seconds,
             const std::function<bool()>* predicate, bool expected) {
  if (task) task->scheduler->SetWait(task, h, kind, seconds, predicate, expected);
}

void ClearWait(RoutineTask* task) {
  if (task) task->wait = WaitKind::None;
}

void MissingTask() {
  Log::Error("A routine awaited before it was started; start it with StartRoutine");
}

}  // namespace detail

void ResumeRoutine(std::coroutine_handle<> h) {
  if (Engine* e = Engine::Current()) e->routines().RequestResume(h);
}

RoutineScheduler::~RoutineScheduler() {
  StopAll();
}

RoutineHandle RoutineScheduler::Start(Routine routine, const Behaviour* owner) {
  // The scheduler owns the coroutine frame from here on and must destroy it.
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (h.done()) {
    h.destroy();
    return {};
  }
  RoutineTask* task;
  if (!free_.empty()) {
    // A reused slot keeps its index and the generation Finish advanced. Slots are separate
    // allocations, so task pointers survive growth of slots_.
    task = slots_[free_.back()].get();
    free_.pop_back();
  } else {
    slots_.push_back(std::make_unique<RoutineTask>());
    task = slots_.back().get();
    task->index = static_cast<std::uint32_t>(slots_.size() - 1);
  }
  task->scheduler = this;
  task->root = h;
  task->leaf = h;
  task->owner = owner;
  task->wait = detail::WaitKind::None;
  task->predicate = nullptr;
  task->resumeRequested = false;
  task->running = false;
  task->stopRequested = false;
  task->live = true;
  task->orderPos = order_.size();
  order_.push_back(task);
  ++liveCount_;
  h.promise().task = task;
  // Taken before Resume because the routine may finish at once and advance the generation; the
  // caller then gets a handle that is already stale.
  const RoutineHandle handle{task->index, task->generation};
  Resume(task);
  return handle;
}

RoutineTask* RoutineScheduler::Lookup(RoutineHandle handle) const {
  if (!handle.valid() || handle.index >= slots_.size()) return nullptr;
  RoutineTask* t = slots_[handle.index].get();
  return (t->live && t->generation == handle.generation) ? t : nullptr;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  const RoutineTask* t = Lookup(handle);
  // A routine stopped while on the call stack counts as not running, although its frame still
  // exists.
  return t && !t->stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (RoutineTask* t = Lookup(handle)) {
    // A frame on the call stack cannot be destroyed; it goes as soon as it suspends.
    if (t->running)
      t->stopRequested = true;
    else
      Finish(t);
  }
}

void RoutineScheduler::StopOwnedHandle(RoutineHandle handle, const Behaviour* owner) {
  if (RoutineTask* t = Lookup(handle); t && t->owner == owner) Stop(handle);
}

void RoutineScheduler::StopOwnedBy(const Behaviour* owner) {
  if (liveCount_ == 0) return;
  ++iterating_;
  // The size is reread on each pass, so routines that frame destructors start for this owner
  // during the sweep are stopped too.
  for (std::size_t i = 0; i < order_.size(); ++i) {
    RoutineTask* t = order_[i];
    if (t && t->owner == owner) Stop({t->index, t->generation});
  }
  --iterating_;
  Compact();
}

void RoutineScheduler::StopAll() {
  ++iterating_;
  for (std::size_t i = 0; i < order_.size(); ++i)
    if (RoutineTask* t = order_[i]) Stop({t->index, t->generation});
  --iterating_;
  Compact();
}

void RoutineScheduler::SetWait(RoutineTask* task, std::coroutine_handle<> h, detail::WaitKind kind,
                               double seconds, const std::function<bool()>* predicate,
                               bool expected) {
  // The awaiting coroutine may be nested inside the root; Resume continues this one, while
  // completion and destruction go by the root.
  task->leaf = h;
  task->wait = kind;
  // Even a wait of 0 seconds takes a frame: set in frame 5, it is ready in frame 6 at the
  // earliest.
  task->readyFrame = frame_ + 1;
  task->wakeTime = time_ + seconds;
  // Only the pointer is kept, so the predicate must outlive the wait.
  task->predicate = predicate;
  task->expected = expected;
  task->resumeRequested = false;
}

// Only sets a flag; the routine continues when RunPhase next reaches it. A handle that is not in
// an External wait is ignored, so an early request is not remembered.
void RoutineScheduler::RequestResume(std::coroutine_handle<> h) {
  for (RoutineTask* t : order_) {
    if (t && t->leaf == h && t->wait == detail::WaitKind::External) {
      t->resumeRequested = true;
      return;
    }
  }
}

bool RoutineScheduler::Ready(RoutineTask* t) {
  switch (t->wait) {
    case detail::WaitKind::None:
      return false;
    case detail::WaitKind::NextFrame:
      return frame_ >= t->readyFrame;
    case detail::WaitKind::Seconds:
      return frame_ >= t->readyFrame && time_ + kTimeTolerance >= t->wakeTime;
    case detail::WaitKind::Until: {
      if (frame_ < t->readyFrame || !t->predicate) return false;
      // The predicate may stop this very routine; keep its frame alive until it returns.
      t->running = true;
      const bool value = (*t->predicate)();
      t->running = false;
      // Stop could only set the flag while running was true, so the teardown happens here.
      if (t->stopRequested) {
        Finish(t);
        return false;
      }
      // The expected value lets one wait kind serve both directions: true waits until the
      // predicate holds, false waits while it does.
      return value == t->expected;
    }
    case detail::WaitKind::External:
      return t->resumeRequested;
  }
  return false;
}

void RoutineScheduler::Resume(RoutineTask* t) {
  // Must come before resume(), because the coroutine records its next wait while it runs and a
  // later reset would erase it.
  t->wait = detail::WaitKind::None;
  t->resumeRequested = false;
  t->running = true;
  t->leaf.resume();
  t->running = false;
  if (t->root.done()) {
    // The error lives in the promise, so it has to be read before Finish destroys the frame.
    if (t->root.promise().error) Log::Error("Routine failed: " + Describe(t->root.promise().error));
    Finish(t);
  } else if (t->stopRequested) {
    Finish(t);
  }
}

void RoutineScheduler::Finish(RoutineTask* t) {
  if (!t->live) return;
  // Unlink first: destroying the frame runs destructors that may stop or start routines.
  t->live = false;
  order_[t->orderPos] = nullptr;
  orderDirty_ = true;
  --liveCount_;
  Routine::Handle root = t->root;
  t->root = {};
  t->leaf = {};
  t->predicate = nullptr;
  // Invalidates every handle to the finished routine; 0 is skipped on wraparound.
  ++t->generation;
  if (t->generation == 0) t->generation = 1;
  root.destroy();
  // The slot is offered only after the frame is gone, so a routine started by one of its
  // destructors cannot take it mid-teardown.
  free_.push_back(t->index);
  Compact();
}

void RoutineScheduler::RunPhase() {
  ++iterating_;
  // Routines started during the phase have already run once in Start, so they wait for the next
  // phase. No compaction happens meanwhile, which keeps n within the list.
  const std::size_t n = order_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineTask* t = order_[i];
    if (t && Ready(t)) Resume(t);
  }
  --iterating_;
  Compact();
}

// Keeps start order: [A, null, B] becomes [A, B], and B's orderPos changes from 2 to 1 so Finish
// still clears the right entry. Inside an iteration it does nothing, and the outermost loop calls
// it again at its end.
void RoutineScheduler::Compact() {
  if (!orderDirty_ || iterating_ > 0) return;
  std::size_t w = 0;
  for (std::size_t r = 0; r < order_.size(); ++r) {
    if (RoutineTask* t = order_[r]) {
      t->orderPos = w;
      order_[w++] = t;
    }
  }
  order_.resize(w);
  orderDirty_ = false;
}

}  // namespace engine
