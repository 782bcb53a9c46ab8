/*
 * Checks the order in which the engine calls pollers, lifecycle methods and routines, both within
 * a frame and when objects are activated, disabled or destroyed. Components and pollers append to
 * one shared Journal, and a test compares the whole list, so an extra, missing or misplaced call
 * fails it. Where setup entries do not matter, they are cleared just before the action under test.
 * Counts read from the engine complete the picture by showing how many behaviours wait for Start
 * or take part in the update phases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/engine.h"
#include "engine/testing/test_engine.h"
#include "recorder.h"

namespace {

using engine::GameObject;
using enginetest::Journal;
using enginetest::Recorder;

// Runs a routine step inside the routine phase so the journal shows where that phase falls.
class RoutineProbe : public engine::Behaviour {
 public:
  explicit RoutineProbe(Journal* j) : journal(j) {}
  Journal* journal;

 protected:
  void Start() override { StartRoutine(Loop()); }
  // The wait comes before the entry, so starting the loop writes nothing by itself. The loop has
  // no end of its own; it runs until the engine drops it.
  engine::Routine Loop() {
    while (true) {
      co_await engine::NextFrame();
      journal->push_back("routine");
    }
  }
};

class Poller : public engine::FramePoller {
 public:
  explicit Poller(Journal* j) : journal(j) {}
  void PollFrame() override { journal->push_back("poll"); }
  Journal* journal;
};

TEST(LifecycleTest, FrameRunsPhasesInOrder) {
  Journal j;  // outlives the engine, whose teardown still reports OnDisable/OnDestroy
  engine::testing::TestEngine t;
  Poller poller(&j);
  engine::AddFramePoller(&poller);
  // LoadScene runs a frame itself, so together with the two frames below the poller is called
  // three times.
  t.LoadScene([&](engine::Scene&) {
    GameObject::Create("a")->AddComponent<Recorder>(&j);
    GameObject::Create("p")->AddComponent<RoutineProbe>(&j);
  });
  t.Frames(2);
  // The load frame wakes the scene at its end; Start comes before the first Update; the routine
  // started in Start first resumes the frame after, between Update and LateUpdate.
  EXPECT_EQ(j, (Journal{"poll", "a.Awake", "a.OnEnable",                //
                        "poll", "a.Start", "a.Update", "a.LateUpdate",  //
                        "poll", "a.Update", "routine", "a.LateUpdate"}));
  // The engine was given the address of a local that is destroyed before the engine is, so it must
  // be taken off the list first.
  engine::RemoveFramePoller(&poller);
}

TEST(LifecycleTest, PollersMayRemoveThemselvesAndOthersDuringAPoll) {
  struct Remover : engine::FramePoller {
    Journal* journal;
    engine::FramePoller* other = nullptr;
    void PollFrame() override {
      journal->push_back("remover");
      // The other poller is registered later and has not been called yet in this frame, so
      // removing it now must also keep it from being called in this pass.
      engine::RemoveFramePoller(other);
      engine::RemoveFramePoller(this);
    }
  };
  Journal j;
  engine::testing::TestEngine t;
  Remover remover;
  remover.journal = &j;
  Poller later(&j);
  remover.other = &later;
  engine::AddFramePoller(&remover);
  engine::AddFramePoller(&later);
  // The second frame shows that both removals last: one entry in total, not one per frame.
  t.Frames(2);
  EXPECT_EQ(j, (Journal{"remover"}));
}

TEST(LifecycleTest, ActivationAndDestroyCallbacks) {
  struct Case {
    const char* name;
    std::function<void(GameObject* parent, GameObject* child)> act;
    Journal expected;
  };
  // The expected lists show the parent reported before the child, for enabling as well as
  // disabling. On an immediate destroy the whole subtree is disabled before the first OnDestroy.
  const std::vector<Case> cases = {
      {"deactivate parent disables child",
       [](GameObject* p, GameObject*) { p->SetActive(false); },
       {"p.OnDisable", "c.OnDisable"}},
      {"reactivate enables again",
       [](GameObject* p, GameObject*) {
         p->SetActive(false);
         p->SetActive(true);
       },
       {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}},
      {"inactive child stays quiet",
       [](GameObject* p, GameObject* c) {
         // The child is switched off by its own flag first, so the parent's later off and on
         // neither disables it a second time nor enables it.
         c->SetActive(false);
         p->SetActive(false);
         p->SetActive(true);
       },
       {"c.OnDisable", "p.OnDisable", "p.OnEnable"}},
      {"disable component",
       [](GameObject*, GameObject* c) { c->GetComponent<Recorder>()->SetEnabled(false); },
       {"c.OnDisable"}},
      {"destroy immediate",
       [](GameObject* p, GameObject*) { engine::DestroyImmediate(p); },
       {"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Journal j;
    engine::testing::TestEngine t;
    GameObject* p = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", p);
    p->AddComponent<Recorder>(&j)->logUpdates = false;
    child->AddComponent<Recorder>(&j)->logUpdates = false;
    // One frame gets Start out of the way; clearing afterwards leaves just the callbacks caused by
    // the action.
    t.Frames(1);
    j.clear();
    c.act(p, child);
    EXPECT_EQ(j, c.expected);
  }
}

TEST(LifecycleTest, DeferredDestroyFreesAfterLateUpdate) {
  Journal j;  // outlives the engine, whose teardown still reports OnDisable/OnDestroy
  engine::testing::TestEngine t;
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Recorder>(&j);
  engine::Weak<GameObject> weak(a);
  t.Frames(1);
  j.clear();
  // Destroy only marks the object. It stays alive for the next frame's Update and LateUpdate and
  // goes after them, and the second request must not add a second pair of callbacks.
  engine::Destroy(a);
  engine::Destroy(a);  // twice is harmless
  EXPECT_TRUE(weak);
  t.Frames(1);
  EXPECT_FALSE(weak);
  EXPECT_EQ(j, (Journal{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

// A behaviour with a Start of its own and no Update or LateUpdate.
class StartOnly : public engine::Behaviour {
 public:
  StartOnly(Journal* j, std::function<void()> onStart = {})
      : journal(j), onStart(std::move(onStart)) {}
  Journal* journal;
  std::function<void()> onStart;

 protected:
  void Start() override {
    journal->push_back(gameObject()->name + ".Start");
    // The callback is optional, and calling an empty std::function throws, so it is checked first.
    if (onStart) onStart();
  }
};

TEST(LifecycleTest, PhasesVisitOnlyBehavioursWithTheirOwnUpdateInRegistrationOrder) {
  Journal j;
  engine::testing::TestEngine t;
  GameObject *a = nullptr, *c = nullptr;
  t.LoadScene([&](engine::Scene&) {
    a = GameObject::Create("a");
    a->AddComponent<Recorder>(&j);
    // These 50 have no Update or LateUpdate, so the engine holds 50 + 3 = 53 behaviours but visits
    // just 3 in either phase.
    for (int i = 0; i < 50; ++i) GameObject::Create("quiet")->AddComponent<StartOnly>(&j);
    GameObject::Create("b")->AddComponent<Recorder>(&j);
    c = GameObject::Create("c");
    c->AddComponent<Recorder>(&j);
  });
  t.Frames(1);
  EXPECT_EQ(t.engine.behaviourCount(), 53u);
  EXPECT_EQ(t.engine.updatingCount(), 3u);
  EXPECT_EQ(t.engine.lateUpdatingCount(), 3u);
  // Leaving the phases and a destroyed behaviour keep the order of the rest.
  engine::Destroy(a);
  t.Frames(1);
  j.clear();
  // Created between frames, d wakes and is enabled at once, while its Start waits for the next
  // frame. It registers last, so it updates after b and c.
  GameObject::Create("d")->AddComponent<Recorder>(&j);
  t.Frames(2);
  EXPECT_EQ(j, (Journal{"d.Awake", "d.OnEnable", "d.Start", "b.Update", "c.Update", "d.Update",
                        "b.LateUpdate", "c.LateUpdate", "d.LateUpdate", "b.Update", "c.Update",
                        "d.Update", "b.LateUpdate", "c.LateUpdate", "d.LateUpdate"}));
  // a left and d joined, so the totals are back to 3 - 1 + 1 = 3 and 53 - 1 + 1 = 53.
  EXPECT_EQ(t.engine.updatingCount(), 3u);
  EXPECT_EQ(t.engine.behaviourCount(), 53u);
}

TEST(LifecycleTest, InactiveBehavioursDoNotWaitForStartUntilActivated) {
  Journal j;
  engine::testing::TestEngine t;
  GameObject* hidden = nullptr;
  Recorder* disabled = nullptr;
  t.LoadScene([&](engine::Scene&) {
    hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    // Their parent is inactive, so these neither wake nor join the start queue until it is
    // activated.
    for (int i = 0; i < 20; ++i) GameObject::Create("h", hidden)->AddComponent<StartOnly>(&j);
    disabled = GameObject::Create("off")->AddComponent<Recorder>(&j);
    disabled->SetEnabled(false);
  });
  t.Frames(3);
  EXPECT_EQ(t.engine.pendingStartCount(), 0u);
  // Awake depends on the object being active, not on the component being enabled, so the disabled
  // Recorder has woken but has had no OnEnable or Start.
  EXPECT_EQ(j, Journal{"off.Awake"});
  hidden->SetActive(true);
  disabled->SetEnabled(true);
  // The 20 children under the activated parent plus the newly enabled Recorder make 21.
  EXPECT_EQ(t.engine.pendingStartCount(), 21u);
  // Enabled, then disabled again before its Start: it leaves the queue and starts when it
  // comes back.
  disabled->SetEnabled(false);
  t.Frames(1);
  EXPECT_EQ(t.engine.pendingStartCount(), 0u);
  EXPECT_EQ(std::count(j.begin(), j.end(), "h.Start"), 20);
  j.clear();
  // Awake is not repeated on this return; the Start held back earlier now runs, ahead of the first
  // Update.
  disabled->SetEnabled(true);
  t.Frames(1);
  EXPECT_EQ(j, (Journal{"off.OnEnable", "off.Start", "off.Update", "off.LateUpdate"}));
}

TEST(LifecycleTest, StartsRunInRegistrationOrderWhateverOrderTheyWereEnabledIn) {
  Journal j;
  engine::testing::TestEngine t;
  std::vector<GameObject*> objects;
  t.LoadScene([&](engine::Scene&) {
    for (const char* name : {"p", "q", "r", "s"}) {
      GameObject* g = GameObject::Create(name);
      // Inactive from the outset, so the components register in the order p, q, r, s without being
      // queued to start.
      g->SetActive(false);
      objects.push_back(g);
    }
    // q's Start wakes s (later in the registry: starts this frame) and p (earlier: next frame).
    objects[0]->AddComponent<StartOnly>(&j);
    objects[1]->AddComponent<StartOnly>(&j, [&] {
      objects[3]->SetActive(true);
      objects[0]->SetActive(true);
    });
    objects[2]->AddComponent<StartOnly>(&j);
    objects[3]->AddComponent<StartOnly>(&j);
  });
  // r is activated before q, yet q must start first because it registered first.
  objects[2]->SetActive(true);
  objects[1]->SetActive(true);
  t.Frames(1);
  EXPECT_EQ(j, (Journal{"q.Start", "r.Start", "s.Start"}));
  t.Frames(1);
  EXPECT_EQ(j, (Journal{"q.Start", "r.Start", "s.Start", "p.Start"}));
}

}  // namespace
