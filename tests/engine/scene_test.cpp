/*
 * Covers switching scenes and the singleton base class. A requested load waits for the end of the
 * frame, then the old scene's objects are torn down, the new scene is built and woken, and the
 * loaded listeners are called. Objects in the persistent scene pass through this untouched, and
 * that is also where a singleton ends up. The journal entries fix the order of these steps.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/singleton.h"
#include "engine/testing/test_engine.h"
#include "recorder.h"

namespace {

using engine::GameObject;
using engine::SceneManager;
using enginetest::Journal;
using enginetest::Recorder;

class Loader : public engine::Behaviour {
 public:
  Loader(Journal* j, std::string next) : journal(j), target(std::move(next)) {}
  Journal* journal;
  std::string target;

 protected:
  void Update() override {
    // The test's first LoadScene uses up frame 1, so this acts in the first of the two frames run
    // afterwards.
    if (engine::Time::frameCount() == 2) {
      SceneManager::LoadScene(target);
      journal->push_back("requested in " + SceneManager::activeSceneName());
    }
  }
  void LateUpdate() override {
    if (engine::Time::frameCount() == 2)
      journal->push_back("late update still in " + SceneManager::activeSceneName());
  }
};

TEST(SceneTest, LoadTakesEffectAtEndOfFrameAndKeepsPersistentObjects) {
  Journal j;
  engine::testing::TestEngine t;
  SceneManager::Register("B", [&](engine::Scene&) {
    GameObject::Create("b")->AddComponent<Recorder>(&j)->logUpdates = false;
  });
  // Added before scene A is loaded, so it reports A as well; that entry goes when the journal is
  // cleared.
  SceneManager::sceneLoaded().AddListener(
      [&](engine::Scene& s) { j.push_back("loaded " + s.name()); });
  t.LoadScene(
      [&](engine::Scene&) {
        GameObject* keeper = GameObject::Create("keeper");
        keeper->AddComponent<Recorder>(&j)->logUpdates = false;
        engine::DontDestroyOnLoad(keeper);
        GameObject* a = GameObject::Create("a");
        a->AddComponent<Recorder>(&j)->logUpdates = false;
        a->AddComponent<Loader>(&j, "B");
      },
      "A");
  j.clear();
  // The first frame requests the load and performs it at its end; the second one starts the
  // objects of B.
  t.Frames(2);
  // The keeper gets no OnDisable/OnDestroy: it survives the load.
  EXPECT_EQ(
      j, (Journal{"keeper.Start", "a.Start", "requested in A", "late update still in A",
                  "a.OnDisable", "a.OnDestroy", "b.Awake", "b.OnEnable", "loaded B", "b.Start"}));
  EXPECT_EQ(SceneManager::activeSceneName(), "B");
  EXPECT_NE(GameObject::FindByPath("keeper"), nullptr);
  EXPECT_EQ(GameObject::FindByPath("a"), nullptr);
}

TEST(SceneTest, UnknownSceneIsLoggedAndIgnored) {
  engine::testing::TestEngine t;
  t.LoadScene([](engine::Scene&) { GameObject::Create("stay"); }, "Here");
  SceneManager::LoadScene("Nowhere");
  // Loads take effect at the end of a frame, so one has to pass before it is clear that nothing
  // was switched.
  t.Frames(1);
  EXPECT_EQ(SceneManager::activeSceneName(), "Here");
  EXPECT_NE(GameObject::FindByPath("stay"), nullptr);
  EXPECT_TRUE(t.log.Contains("Scene \"Nowhere\" cannot be loaded"));
}

class Manager : public engine::Singleton<Manager> {
 public:
  int wakes = 0;

 protected:
  void OnSingletonAwake() override { ++wakes; }
};

TEST(SceneTest, SingletonFirstWinsAndDuplicateDestroysItselfAtOnce) {
  engine::testing::TestEngine t;
  // Both scenes use the same builder, so loading the second creates another Manager while the
  // first is still alive.
  auto builder = [](engine::Scene&) {
    GameObject* g = GameObject::Create("Manager");
    g->AddComponent<Manager>();
    GameObject::Create("child", g);
  };
  t.LoadScene(builder, "One");
  Manager* first = Manager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->wakes, 1);
  // The builder does not ask for persistence; the singleton moves its object there itself, and so
  // survives the next load.
  EXPECT_EQ(first->gameObject()->scene(), &SceneManager::persistentScene());

  t.LoadScene(builder, "Two");  // the copy in the new scene loses
  EXPECT_EQ(Manager::Instance(), first);
  // Inactive objects are included, so a duplicate that was merely switched off would be counted
  // too.
  EXPECT_EQ(engine::FindObjectsOfType<Manager>(true).size(), 1u);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("", true).size(), 2u) << "Manager and child only";

  // Created outside a scene build, the duplicate is gone before AddComponent returns.
  GameObject* late = GameObject::Create("late");
  // The next call destroys this object, so its plain pointer and the result of AddComponent must
  // not be used afterwards.
  engine::Weak<GameObject> weakLate(late);
  late->AddComponent<Manager>();
  EXPECT_FALSE(weakLate);

  engine::DestroyImmediate(first->gameObject());
  EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST(SceneTest, SingletonLetsGoWhenTheEngineEnds) {
  {
    // The inner scope ends the engine before the last check. Instance() is reached through the
    // class, so a pointer left behind would carry over into later tests.
    engine::testing::TestEngine t;
    GameObject::Create("m")->AddComponent<Manager>();
    EXPECT_NE(Manager::Instance(), nullptr);
  }
  EXPECT_EQ(Manager::Instance(), nullptr);
}

}  // namespace
