#pragma once
// Routines: C++20 coroutines driven once per frame by the engine.
//
//   Routine Blink() { while (true) { co_await WaitForSeconds(0.5f); Toggle(); } }
//   handle = StartRoutine(Blink());
//
// A routine belongs to the Behaviour that started it and stops with it. Stopping destroys the
// coroutine frame at once, so its locals (and any pending operation awaiter) are destroyed.
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

struct RoutineTask;
class Routine;

// Identifies a started routine; stays safe to use after the routine ended (it just tests invalid).
struct RoutineHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 means "no routine"
  bool valid() const { return generation != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// Resume the next frame.
struct NextFrame {};

// Resume once this many seconds of frame time have passed (at least one frame later).
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
};

// A predicate a wait may take. g++ 12 builds a closure created inside a co_await operand
// wrongly: it copies the captures bit for bit into a second slot and destroys both, so an owning
// capture (a Weak, a string, a shared_ptr) is released twice and a Weak then outlives its
// token. A temporary predicate must therefore own nothing: capture the routine's locals by
// reference (they outlive the wait) or name the predicate before the co_await.
template <class F>
concept WaitPredicate =
    std::is_invocable_r_v<bool, std::remove_reference_t<F>&> &&
    (std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>);

// Resume on the first later frame on which the predicate holds (checked in the routine phase).
struct WaitUntil {
  std::function<bool()> predicate;
  template <WaitPredicate F>
  explicit WaitUntil(F&& p) : predicate(std::forward<F>(p)) {}
};

// Resume on the first later frame on which the predicate is false.
struct WaitWhile {
  std::function<bool()> predicate;
  template <WaitPredicate F>
  explicit WaitWhile(F&& p) : predicate(std::forward<F>(p)) {}
};

// Platform-operation hook: an operation's awaiter keeps the handle it was given in
// await_suspend and, when the operation completes on the main thread, calls ResumeRoutine(h).
// The routine then resumes in the routine phase of the current frame (or the next one if that
// phase has passed). Calling it for a routine that has since been stopped does nothing.
void ResumeRoutine(std::coroutine_handle<> h);

// Services with main-thread work each frame register a poller; pollers run first in every
// Engine::Tick. Registration is per thread; removing a poller during a poll is safe.
class FramePoller {
 public:
  virtual ~FramePoller() = default;
  virtual void PollFrame() = 0;
};
void AddFramePoller(FramePoller* poller);
void RemoveFramePoller(FramePoller* poller);

namespace detail {
enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, Until, External };
void SetWait(RoutineTask* task, std::coroutine_handle<> h, WaitKind kind, double seconds,
             const std::function<bool()>* predicate, bool expected);
void ClearWait(RoutineTask* task);
void MissingTask();

template <class A>
decltype(auto) GetAwaiter(A&& a) {
  if constexpr (requires { std::forward<A>(a).operator co_await(); })
    return std::forward<A>(a).operator co_await();
  else if constexpr (requires { operator co_await(std::forward<A>(a)); })
    return operator co_await(std::forward<A>(a));
  else
    return std::forward<A>(a);
}

struct FrameWaitAwaiter {
  RoutineTask* task;
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> predicate;
  bool expected = true;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    SetWait(task, h, kind, seconds, predicate ? &predicate : nullptr, expected);
  }
  void await_resume() const noexcept {}
};

// Wraps any other awaitable so the scheduler knows which frame is waiting on it.
template <class Aw>
struct TrackedAwaiter {
  Aw inner;
  RoutineTask* task;
  bool await_ready() { return inner.await_ready(); }
  template <class P>
  auto await_suspend(std::coroutine_handle<P> h) {
    SetWait(task, h, WaitKind::External, 0, nullptr, true);
    using R = decltype(inner.await_suspend(h));
    if constexpr (std::is_void_v<R>) {
      inner.await_suspend(h);
    } else if constexpr (std::is_same_v<R, bool>) {
      const bool suspended = inner.await_suspend(h);
      if (!suspended) ClearWait(task);
      return suspended;
    } else {
      return inner.await_suspend(h);
    }
  }
  decltype(auto) await_resume() { return inner.await_resume(); }
};
}  // namespace detail

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      auto next = h.promise().continuation;
      return next ? next : std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  struct NestedAwaiter {
    Routine& child;
    RoutineTask* task;
    bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
      child.handle_.promise().task = task;
      child.handle_.promise().continuation = parent;
      return child.handle_;
    }
    void await_resume() {
      if (child.handle_ && child.handle_.promise().error)
        std::rethrow_exception(child.handle_.promise().error);
    }
  };

  struct promise_type {
    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    detail::FrameWaitAwaiter await_transform(NextFrame) {
      return {Task(), detail::WaitKind::NextFrame, 0, {}, true};
    }
    detail::FrameWaitAwaiter await_transform(WaitForSeconds w) {
      return {Task(), detail::WaitKind::Seconds, w.seconds, {}, true};
    }
    detail::FrameWaitAwaiter await_transform(WaitUntil w) {
      return {Task(), detail::WaitKind::Until, 0, std::move(w.predicate), true};
    }
    detail::FrameWaitAwaiter await_transform(WaitWhile w) {
      return {Task(), detail::WaitKind::Until, 0, std::move(w.predicate), false};
    }
    NestedAwaiter await_transform(Routine& r) { return {r, Task()}; }
    NestedAwaiter await_transform(Routine&& r) { return {r, Task()}; }
    template <class A>
    auto await_transform(A&& a) {
      using Aw = decltype(detail::GetAwaiter(std::forward<A>(a)));
      return detail::TrackedAwaiter<Aw>{detail::GetAwaiter(std::forward<A>(a)), Task()};
    }

   private:
    RoutineTask* Task() {
      if (!task) detail::MissingTask();
      return task;
    }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  // Hands the frame to the scheduler, which destroys it when the routine ends or stops.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace engine
