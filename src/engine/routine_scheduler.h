#pragma once
// The engine's routine scheduler: owns started routines' frames and resumes them in start
// order in the routine phase. Engine-internal; code starts routines through Behaviour.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine.h"

namespace engine {

class Behaviour;
class RoutineScheduler;

struct RoutineTask {
  RoutineScheduler* scheduler = nullptr;
  Routine::Handle root;
  std::coroutine_handle<> leaf;  // the innermost frame that is waiting
  const Behaviour* owner = nullptr;
  std::uint32_t index = 0;
  std::uint32_t generation = 1;
  std::size_t orderPos = 0;
  detail::WaitKind wait = detail::WaitKind::None;
  std::int64_t readyFrame = 0;
  double wakeTime = 0;
  const std::function<bool()>* predicate = nullptr;
  bool expected = true;
  bool resumeRequested = false;
  bool running = false;
  bool stopRequested = false;
  bool live = false;
};

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Routine routine, const Behaviour* owner);
  void Stop(RoutineHandle handle);
  void StopOwnedBy(const Behaviour* owner);
  // Stops the routine only if owner started it.
  void StopOwnedHandle(RoutineHandle handle, const Behaviour* owner);
  void StopAll();
  bool IsRunning(RoutineHandle handle) const;
  std::size_t runningCount() const { return liveCount_; }

  void SetClock(std::int64_t frame, double time) {
    frame_ = frame;
    time_ = time;
  }
  // Resumes every routine whose wait is over, in start order. Routines started during the
  // phase wait for the next one.
  void RunPhase();
  void RequestResume(std::coroutine_handle<> h);
  void SetWait(RoutineTask* task, std::coroutine_handle<> h, detail::WaitKind kind, double seconds,
               const std::function<bool()>* predicate, bool expected);

 private:
  RoutineTask* Lookup(RoutineHandle handle) const;
  void Resume(RoutineTask* task);
  void Finish(RoutineTask* task);
  bool Ready(RoutineTask* task);
  void Compact();

  std::vector<std::unique_ptr<RoutineTask>> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<RoutineTask*> order_;
  std::size_t liveCount_ = 0;
  bool orderDirty_ = false;
  int iterating_ = 0;  // walks over order_ in progress; compaction waits for them
  std::int64_t frame_ = 0;
  double time_ = 0;
};

}  // namespace engine
