/*
 * Checks the engine layer that the games build on: signals, random numbers, audio, animation,
 * screen and application state, time and logging. Tests that need a running engine create a
 * TestEngine first, and its constructor argument sets the length of a frame. Time then moves only
 * when a test calls Frames or Seconds, so expected values can be worked out from frame counts. The
 * TestEngine also records log lines, audio calls and application requests, and the tests compare
 * these records with what the engine calls should have caused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/signal.h"
#include "engine/testing/test_engine.h"

namespace {

using engine::GameObject;

TEST(SignalTest, ListenersChangedDuringInvoke) {
  engine::Signal<int> s;
  std::vector<std::string> calls;
  // The first listener captures this id by reference, because the id exists only after the second
  // listener has been added.
  engine::ListenerId second = 0;
  s.AddListener([&](int v) {
    calls.push_back("first " + std::to_string(v));
    s.RemoveListener(second);                               // skipped at once
    s.AddListener([&](int) { calls.push_back("added"); });  // waits for the next Invoke
  });
  second = s.AddListener([&](int) { calls.push_back("second"); });
  s.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
  calls.clear();
  s.Invoke(2);
  // By now the second id is stale, and removing it again does nothing. The listener added during
  // the first Invoke runs, while the one added during this Invoke waits, so "added" appears once.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "added"}));
  s.RemoveAllListeners();
  calls.clear();
  s.Invoke(3);
  EXPECT_TRUE(calls.empty());
}

TEST(SignalTest, ListenerMayDestroyTheSignal) {
  auto owner = std::make_unique<engine::Signal<>>();
  int after = 0;
  // The listener deletes the signal that is calling it. Invoke must notice this before going on to
  // the next listener, or it would read freed memory.
  owner->AddListener([&] { owner.reset(); });
  owner->AddListener([&] { ++after; });
  owner->Invoke();
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(after, 0);
}

TEST(SignalTest, OwnedListenerGoesWithItsOwner) {
  engine::testing::TestEngine t;
  engine::Signal<> s;
  GameObject* g = GameObject::Create("listener");
  auto* owner = g->AddComponent<engine::AudioSource>();
  int calls = 0;
  s.AddListener(owner, [&calls] { ++calls; });
  s.Invoke();
  engine::DestroyImmediate(g);
  s.Invoke();
  EXPECT_EQ(calls, 1);
  // The entry is really removed with its owner and not merely skipped, so dead listeners do not
  // pile up.
  EXPECT_EQ(s.listenerCount(), 0u);
}

TEST(RandomTest, SeededSequencesRepeatAndStayInRange) {
  engine::testing::TestEngine t;
  auto draw = [] {
    std::vector<float> out;
    for (int i = 0; i < 200; ++i) {
      out.push_back(engine::Random::value());
      out.push_back(engine::Random::Range(-2.0f, 3.0f));
      // The whole-number overload leaves out its upper bound, so Range(1, 4) gives 1, 2 or 3.
      out.push_back(static_cast<float>(engine::Random::Range(1, 4)));
    }
    return out;
  };
  engine::Random::InitState(7);
  const auto a = draw();
  engine::Random::InitState(7);
  EXPECT_EQ(draw(), a);
  std::set<float> ints;
  // The draws lie in groups of three: value(), the float range, then the whole number. Hence the
  // step of 3 and the offsets.
  for (std::size_t i = 0; i < a.size(); i += 3) {
    EXPECT_GE(a[i], 0.0f);
    EXPECT_LT(a[i], 1.0f);
    EXPECT_GE(a[i + 1], -2.0f);
    EXPECT_LT(a[i + 1], 3.0f);
    ints.insert(a[i + 2]);
  }
  EXPECT_EQ(ints, (std::set<float>{1, 2, 3}));
  // An empty range returns its lower bound.
  EXPECT_EQ(engine::Random::Range(5, 5), 5);
}

// Builds a silent clip at 100 samples per second, so 0.5 s becomes 50 samples and length() can be
// predicted exactly.
std::shared_ptr<engine::AudioClip> Clip(const char* name, float seconds) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  c->frequency = 100;
  c->samples.assign(static_cast<std::size_t>(seconds * 100), 0);
  return c;
}

TEST(AudioTest, SourcePlaysThroughTheBackendAndEndsWithItsClip) {
  engine::testing::TestEngine t(0.1f);
  auto* src = GameObject::Create("music")->AddComponent<engine::AudioSource>();
  src->clip = Clip("theme", 0.5f);
  EXPECT_FLOAT_EQ(src->clip->length(), 0.5f);
  t.Frames(1);
  src->SetVolume(0.5f);
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  src->SetMute(true);
  // Under mute the one-shot reaches the backend at volume 0, yet the source still counts as
  // playing.
  src->PlayOneShot(Clip("click", 0.1f), 0.5f);
  src->SetMute(false);
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  t.Frames(10);  // paused time does not count
  src->UnPause();
  // At 0.1 s a frame, four frames leave the 0.5 s clip running and the fifth ends it. The ten
  // paused frames alone would have outlasted it.
  t.Frames(4);
  EXPECT_TRUE(src->isPlaying());
  t.Frames(1);
  EXPECT_FALSE(src->isPlaying()) << "a non-looping clip ends after its length";
  src->SetLoop(true);
  src->Play();
  t.Frames(12);
  EXPECT_TRUE(src->isPlaying());
  src->gameObject()->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  // The natural end leaves no "Stop theme" between "Resume theme" and the looped play. Only
  // deactivating the object sends a stop.
  EXPECT_EQ(t.audio().calls,
            (std::vector<std::string>{"Play theme 0.5", "SetVolume theme 0", "PlayOneShot click 0",
                                      "SetVolume theme 0.5", "Pause theme", "Resume theme",
                                      "Play theme 0.5 loop", "Stop theme"}));
}

TEST(AnimatorTest, TriggersAndTimedStates) {
  engine::testing::TestEngine t(0.1f);
  auto* anim = GameObject::Create("win")->AddComponent<engine::Animator>();
  anim->AddState({"Idle", 1.0f, true, ""});
  anim->AddState({"BigWin", 0.5f, false, "Idle"});
  anim->AddTransition({"big", "Idle", "BigWin"});
  EXPECT_EQ(anim->currentState(), "Idle");
  t.Frames(1);
  anim->SetTrigger("big");
  t.Frames(1);
  EXPECT_TRUE(anim->IsInState("BigWin"));
  EXPECT_FALSE(anim->IsTriggerSet("big"));
  EXPECT_FLOAT_EQ(anim->currentStateLength(), 0.5f);
  // The frame that took the transition adds no time to the new state, so three frames give 0.3 /
  // 0.5 = 0.6.
  t.Frames(3);
  EXPECT_NEAR(anim->normalizedTime(), 0.6f, 1e-5);
  t.Frames(2);
  EXPECT_EQ(anim->currentState(), "Idle") << "a finished state moves to its next";
  anim->SetTrigger("big");
  // Play switches state at once, before a frame can use the trigger for the move out of Idle. The
  // trigger then stays set.
  EXPECT_TRUE(anim->Play("BigWin"));
  t.Frames(1);
  EXPECT_TRUE(anim->IsTriggerSet("big")) << "no transition from BigWin consumes it";
  EXPECT_FALSE(anim->Play("Missing"));
  EXPECT_TRUE(t.log.Contains("Animator has no state \"Missing\""));
}

TEST(FacadeTest, ScreenApplicationAndTime) {
  engine::testing::TestEngine t(0.25f);
  engine::Screen::SetSize(1080, 1920);
  engine::Screen::SetSafeArea({0, 80, 1080, 1760});
  engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
  EXPECT_EQ(engine::Screen::width(), 1080);
  EXPECT_EQ(engine::Screen::safeArea().y, 80);
  EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);
  EXPECT_EQ(engine::Screen::sleepTimeout(), -1);

  engine::Application::OpenURL("tg://resolve?domain=help");
  engine::Application::SetClipboard("copied");
  t.app().reachability = engine::NetworkReachability::NotReachable;
  EXPECT_EQ(t.app().openedUrls, (std::vector<std::string>{"tg://resolve?domain=help"}));
  EXPECT_EQ(engine::Application::clipboard(), "copied");
  EXPECT_EQ(engine::Application::internetReachability(), engine::NetworkReachability::NotReachable);
  EXPECT_TRUE(std::filesystem::is_directory(engine::Application::persistentDataPath()));
  engine::Application::Quit();
  EXPECT_TRUE(t.app().quitRequested);

  // One second at 0.25 s a frame is four frames, and the calls above must not have advanced the
  // clock.
  t.Seconds(1.0f);
  EXPECT_EQ(engine::Time::frameCount(), 4);
  EXPECT_FLOAT_EQ(engine::Time::time(), 1.0f);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.25f);
}

TEST(LogTest, SinksReceiveLevelledLines) {
  engine::testing::TestEngine t;
  const std::string path = t.dataFolder() + "/log.txt";
  auto file = std::make_shared<engine::FileSink>(path);
  engine::Log::AddSink(file);
  engine::Log::Info("hello");
  engine::Log::Warning("careful");
  engine::Log::Error("broken");
  engine::Log::RemoveSink(file.get());
  engine::Log::Info("after");
  const auto lines = t.log.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].level, engine::LogLevel::Warning);
  // The sink object is still alive here, so its lines must reach the disk without waiting for its
  // destruction.
  std::ifstream in(path);
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "[info] hello\n[warning] careful\n[error] broken\n");
}

}  // namespace
