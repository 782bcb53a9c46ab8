/*
 * Tests coroutines run by a behaviour: when they resume, how they nest, how they stop and what
 * happens to their exceptions. StartRoutine runs a routine straight away up to its first real
 * wait, and later steps happen in the routine phase of a frame. Routines write to local logs and
 * counters through references, so those locals must live until the routine has ended or been
 * stopped. FakeService plays the part of an outside operation that completes when the test tells
 * it to, and Guard objects inside the coroutines reveal when their frames are freed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "engine/testing/test_engine.h"
#include "fake_operation.h"

namespace {

using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::WaitForSeconds;

class Host : public engine::Behaviour {};

TEST(RoutineTest, WaitsResumeOnTheRightFrame) {
  struct Case {
    const char* name;
    // The coroutine stores its arguments as references, so the vector and the flag must stay alive
    // until it ends. The four routines here are done by frame 5 of the 8 that are run.
    std::function<Routine(std::vector<std::int64_t>&, bool&)> routine;
    std::vector<std::int64_t> frames;  // frames on which the routine logged
  };
  const std::vector<Case> cases = {
      {"next frame",
       [](auto& out, bool&) -> Routine {
         for (int i = 0; i < 3; ++i) {
           co_await NextFrame();
           out.push_back(engine::Time::frameCount());
         }
       },
       {1, 2, 3}},
      {"seconds in frame time (0.1 s frames)",
       [](auto& out, bool&) -> Routine {
         // Started before frame 1 with frames of 0.1 s, a wait of 0.3 s ends on frame 3.
         co_await WaitForSeconds(0.3f);
         out.push_back(engine::Time::frameCount());
         // Even a wait of zero seconds costs one frame, so this logs 4 and not 3 again.
         co_await WaitForSeconds(0.0f);
         out.push_back(engine::Time::frameCount());
       },
       {3, 4}},
      {"until",
       [](auto& out, bool& flag) -> Routine {
         // The condition is tested in the routine phase, so a flag set just before frame 5 is seen
         // in frame 5 itself.
         co_await engine::WaitUntil([&flag] { return flag; });
         out.push_back(engine::Time::frameCount());
       },
       {5}},
      {"while",
       [](auto& out, bool& flag) -> Routine {
         co_await engine::WaitWhile([&flag] { return !flag; });
         out.push_back(engine::Time::frameCount());
       },
       {5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::TestEngine t(0.1f);
    std::vector<std::int64_t> frames;
    bool flag = false;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    host->StartRoutine(c.routine(frames, flag));
    for (int f = 1; f <= 8; ++f) {
      if (f == 5) flag = true;
      t.Frames(1);
    }
    EXPECT_EQ(frames, c.frames);
  }
}

}  // namespace

namespace {

using enginetest::FakeService;

// As a local of a coroutine it is destroyed together with the coroutine's frame, so the counter
// tells how many frames are gone.
struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

Routine Inner(FakeService& service, int& destroyed, std::vector<std::string>& log) {
  Guard g{&destroyed};
  log.push_back("inner start");
  const int answer = co_await service.Send();
  log.push_back("inner got " + std::to_string(answer));
}

Routine Outer(FakeService& service, int& destroyed, std::vector<std::string>& log) {
  Guard g{&destroyed};
  // The outer routine goes on in the same frame in which the inner one ends, without an extra
  // wait.
  co_await Inner(service, destroyed, log);
  log.push_back("outer after inner");
  co_await NextFrame();
  log.push_back("outer done");
}

TEST(RoutineTest, NestedRoutineWaitsForPlatformOperation) {
  engine::testing::TestEngine t;
  FakeService service;
  std::vector<std::string> log;
  int destroyed = 0;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  auto handle = host->StartRoutine(Outer(service, destroyed, log));
  // No frame has run yet: starting the outer routine ran through into the inner one, as far as the
  // operation.
  EXPECT_EQ(log, (std::vector<std::string>{"inner start"}));
  t.Frames(3);
  // Three frames without completion must not send the operation again.
  EXPECT_EQ(service.started, 1);
  EXPECT_TRUE(host->IsRoutineRunning(handle));
  service.completeOnPoll = true;
  t.Frames(1);  // completed in the poll, resumed in the same frame's routine phase
  EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner got 42", "outer after inner"}));
  EXPECT_EQ(destroyed, 1);  // the inner frame is gone once it ended
  // The outer routine's own NextFrame puts its last entry one frame after the inner result.
  t.Frames(1);
  EXPECT_EQ(log.back(), "outer done");
  EXPECT_EQ(destroyed, 2);
  EXPECT_FALSE(host->IsRoutineRunning(handle));
  EXPECT_EQ(service.cancelled, 0);
}

TEST(RoutineTest, StoppingDestroysLocalsAndCancelsTheOperation) {
  struct Case {
    const char* name;
    std::function<void(Host*, engine::RoutineHandle)> stop;
    int framesAfter;  // deferred stops: frames ticked before checking (the operation stays open)
  };
  const std::vector<Case> cases = {
      {"StopRoutine", [](Host* h, engine::RoutineHandle r) { h->StopRoutine(r); }, 0},
      {"StopAllRoutines", [](Host* h, engine::RoutineHandle) { h->StopAllRoutines(); }, 0},
      {"owner disabled", [](Host* h, engine::RoutineHandle) { h->SetEnabled(false); }, 0},
      {"object deactivated",
       [](Host* h, engine::RoutineHandle) { h->gameObject()->SetActive(false); }, 0},
      {"parent deactivated",
       [](Host* h, engine::RoutineHandle) { h->gameObject()->parent()->SetActive(false); }, 0},
      {"Destroy at end of frame",
       [](Host* h, engine::RoutineHandle) { engine::Destroy(h->gameObject()); }, 1},
      {"DestroyImmediate",
       [](Host* h, engine::RoutineHandle) { engine::DestroyImmediate(h->gameObject()); }, 0},
      {"scene load", [](Host*, engine::RoutineHandle) { engine::SceneManager::LoadScene("Other"); },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::TestEngine t;
    // The scene load case needs a registered target, or the request would be refused and nothing
    // would stop.
    engine::SceneManager::Register("Other", [](engine::Scene&) {});
    FakeService service;
    std::vector<std::string> log;
    int destroyed = 0;
    // The extra level lets one case stop the routine by deactivating the parent instead of the
    // host.
    GameObject* parent = GameObject::Create("parent");
    Host* host = GameObject::Create("host", parent)->AddComponent<Host>();
    auto handle = host->StartRoutine(Outer(service, destroyed, log));
    t.Frames(1);
    // Immediate stops: the operation is completed (queued to resume) and must be dropped with
    // the routine. Deferred stops leave the routine alive for the frame, so it stays open.
    if (c.framesAfter == 0) {
      service.completeOnPoll = true;
      // Polling by hand, outside a frame, completes the operation without running the routine
      // phase, so the resume is still waiting when the stop comes.
      service.PollFrame();
    }
    c.stop(host, handle);
    t.Frames(c.framesAfter);
    // For immediate stops no frame has run since the stop, so the count of 2 shows that both
    // coroutine frames were freed inside the call.
    EXPECT_EQ(destroyed, 2) << "both frames' locals destroyed";
    // An operation that has already completed has nothing left to cancel, hence 0; one that is
    // still open must be cancelled once.
    EXPECT_EQ(service.cancelled, c.framesAfter == 0 ? 0 : 1) << "an open operation is cancelled";
    // Further frames give a leftover resume the chance to run; the log must not grow.
    t.Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"inner start"}));
  }
}

TEST(RoutineTest, ResumeAfterStopIsIgnored) {
  engine::testing::TestEngine t;
  FakeService service;
  std::vector<std::string> log;
  int destroyed = 0;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  host->StartRoutine(Outer(service, destroyed, log));
  // Taken while the inner routine waits on the operation. After the stop this handle refers to a
  // freed frame, so the engine must recognise it as unknown instead of resuming it.
  std::coroutine_handle<> stale = service.pending;
  host->StopAllRoutines();
  engine::ResumeRoutine(stale);  // a careless service; must not touch the freed frame
  t.Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"inner start"}));
}

TEST(RoutineTest, ResumeOrderFollowsStartOrderAndLateStartsWaitAFrame) {
  engine::testing::TestEngine t;
  std::vector<std::string> log;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  // The name is taken by value so that it is copied into the coroutine's frame; a reference would
  // dangle after the first wait. The captures live in the lambda object instead, so step must
  // outlive the routines it makes.
  auto step = [&](std::string name) -> Routine {
    for (int i = 0; i < 2; ++i) {
      co_await NextFrame();
      log.push_back(name);
    }
  };
  auto spawner = [&]() -> Routine {
    co_await NextFrame();
    log.push_back("spawn");
    // The new routine runs to its first wait at once but is not resumed in the phase that started
    // it. Frame 1 gives a, spawn, b; frame 2 gives a, b, late; frame 3 gives late.
    host->StartRoutine(step("late"));
  };
  host->StartRoutine(step("a"));
  host->StartRoutine(spawner());
  host->StartRoutine(step("b"));
  t.Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "spawn", "b", "a", "b", "late", "late"}));
}

TEST(RoutineTest, FailuresAreLoggedOrCaughtByTheAwaiter) {
  engine::testing::TestEngine t;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  auto thrower = []() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("boom");
  };
  bool caught = false;
  auto catcher = [&]() -> Routine {
    try {
      // The exception from the inner routine is rethrown here, at the await, where the caller can
      // catch it.
      co_await thrower();
    } catch (const std::runtime_error&) {
      caught = true;
    }
  };
  // Nothing awaits this one, so its exception has nowhere to go and ends up in the log. It must
  // not keep the catcher from running in the same phase.
  host->StartRoutine(thrower());
  host->StartRoutine(catcher());
  t.Frames(2);
  EXPECT_TRUE(t.log.Contains("Routine failed: boom"));
  EXPECT_TRUE(caught);
}

TEST(RoutineTest, StopFromInsideEndsAtTheNextWait) {
  engine::testing::TestEngine t;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<std::string> log;
  auto self = [&]() -> Routine {
    co_await NextFrame();
    // This stops the routine while it is executing. Its frame cannot be freed under running code,
    // so it carries on to the next co_await and ends there.
    host->gameObject()->SetActive(false);
    log.push_back("still running until it waits");
    co_await NextFrame();
    log.push_back("never");
  };
  host->StartRoutine(self());
  t.Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"still running until it waits"}));
}

TEST(RoutineTest, RefusedOnInactiveOwner) {
  engine::testing::TestEngine t;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  host->gameObject()->SetActive(false);
  auto r = []() -> Routine { co_await NextFrame(); };
  // On an inactive object the routine does not start; the caller learns this from an invalid
  // handle and a log entry.
  EXPECT_FALSE(host->StartRoutine(r()).valid());
  EXPECT_TRUE(t.log.Contains("Routine not started"));
}

}  // namespace

namespace {

// Completes inside await_suspend when told to: the routine must go on without waiting.
struct MaybeSync {
  bool sync;
  // Returning false makes the co_await go on to await_suspend, where the two paths part.
  bool await_ready() const { return false; }
  bool await_suspend(std::coroutine_handle<> h) {
    // By the language rules, false from await_suspend means the coroutine carries on at once
    // without being suspended.
    if (sync) return false;
    // Called before await_suspend has returned, so the engine must queue the handle for the
    // routine phase rather than resume it on the spot.
    engine::ResumeRoutine(h);  // completes at once, but asynchronously
    return true;
  }
  int await_resume() const { return sync ? 1 : 2; }
};

// Hands out its awaiter through operator co_await, as a request object might.
struct Deferred {
  int value;
  // A value of 1 selects the immediate path; the test passes 2, which gives the queued path and a
  // result of 2.
  MaybeSync operator co_await() const { return MaybeSync{value == 1}; }
};

TEST(RoutineTest, OtherAwaitableShapes) {
  engine::testing::TestEngine t;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<std::string> log;
  auto r = [&]() -> Routine {
    log.push_back("sync " + std::to_string(co_await MaybeSync{true}) + " frame " +
                  std::to_string(engine::Time::frameCount()));
    log.push_back("async " + std::to_string(co_await Deferred{2}) + " frame " +
                  std::to_string(engine::Time::frameCount()));
  };
  host->StartRoutine(r());
  // The immediate path finished inside StartRoutine, still on frame 0; the queued one needs the
  // first frame.
  EXPECT_EQ(log, (std::vector<std::string>{"sync 1 frame 0"}));
  t.Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"sync 1 frame 0", "async 2 frame 1"}));
}

}  // namespace
