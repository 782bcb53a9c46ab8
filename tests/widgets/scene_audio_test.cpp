// The background track across scene loads, the stored switches and the click, heard through the
// test engine's recording audio backend.
#include "widgets/scene_audio_starter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/testing/test_engine.h"
#include "platform/settings/memory_settings_store.h"

namespace widgets {
namespace {

// The 30 s length is far more than the tests play, so the track's time never wraps and can show
// whether it was restarted.
std::shared_ptr<engine::AudioClip> Clip(const char* name) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->lengthSeconds = 30;
  return clip;
}

class SceneAudioTest : public ::testing::Test {
 protected:
  // A screen holding a starter (as every screen of the client does; later copies go).
  void Load(const std::string& scene) {
    t.LoadScene(
        [this](engine::Scene&) {
          // Each load builds its own starter, with the same clips and the same settings store, as
          // a real change of screen would. "Buffalo" is the one screen where the track must be
          // silent.
          auto* s =
              engine::GameObject::Create("SceneAudioStarter")->AddComponent<SceneAudioStarter>();
          s->sceneStartClip = track;
          s->buttonClickClip = click;
          s->excludeScenes = {"Buffalo"};
          s->settings = &settings;
        },
        scene);
    t.Frames(1);
  }
  // Compares whole entries, so the volume and the loop mark have to match as well as the clip's
  // name.
  int Count(const std::string& call) {
    const auto& calls = t.audio().calls;
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
  // Needs a living starter, so it may be called only after a Load.
  engine::AudioSource* Track() const {
    return SceneAudioStarter::Instance()->sceneAudioSource.get();
  }

  // Declared before the engine and therefore destroyed after it, because the starters in the
  // engine's scenes hold a pointer to this store.
  platform::MemorySettingsStore settings;
  engine::testing::TestEngine t;
  std::shared_ptr<engine::AudioClip> track = Clip("background");
  std::shared_ptr<engine::AudioClip> click = Clip("click");
};

TEST_F(SceneAudioTest, TrackRunsOnAcrossScreensStopsOnAnExcludedOneAndRestartsFromTheBeginning) {
  Load("Login");
  EXPECT_EQ(Count("Play background 0.45 loop"), 1);
  // The starter has left the "Login" scene for the persistent one, which is why the next load
  // doesn't take it away.
  EXPECT_EQ(SceneAudioStarter::Instance()->gameObject()->scene(),
            &engine::SceneManager::persistentScene());
  t.Seconds(2);
  Load("MainMenu1");  // the lobby's own copy goes; the track is not restarted
  EXPECT_EQ(Count("Play background 0.45 loop"), 1);
  // Two seconds were played before the load, so a restarted track would stand near 0 here.
  EXPECT_GT(Track()->time(), 1.9f);
  EXPECT_EQ(engine::FindObjectsOfType<SceneAudioStarter>().size(), 1u);

  Load("Buffalo");
  // The track is stopped, not paused, so the return to the menu begins a second play from the
  // start.
  EXPECT_EQ(Count("Stop background"), 1);
  EXPECT_FALSE(Track()->isPlaying());
  Load("MainMenu1");
  EXPECT_EQ(Count("Play background 0.45 loop"), 2);
  EXPECT_LT(Track()->time(), 0.1f);
}

TEST_F(SceneAudioTest, SwitchedOffAtStartPlaysNothingUntilSwitchedOnAndStoresTheChoice) {
  // Stored before the first load, as if a previous run had left the music switched off.
  settings.SetInt("SceneAudioDisabled", 1);
  Load("Login");
  Load("MainMenu1");
  EXPECT_EQ(Count("Play background 0.45 loop"), 0);
  EXPECT_TRUE(SceneAudioStarter::Instance()->IsSceneAudioDisabled());

  // Needs no object in the scene: it passes its calls on to the current starter.
  UIButtonSound forward;
  forward.EnableMusic();
  // The default of -1 can't be mistaken for a stored 0 or 1, so the check shows the choice was
  // really written.
  EXPECT_EQ(settings.GetInt("SceneAudioDisabled", -1), 0);
  EXPECT_EQ(Count("Play background 0.45 loop"), 1);
  forward.DisableMusic();
  EXPECT_EQ(settings.GetInt("SceneAudioDisabled", -1), 1);
  EXPECT_EQ(Count("Stop background"), 1);
}

TEST_F(SceneAudioTest, SwitchingOnWhileOnAnExcludedScreenWaitsForTheNextOne) {
  settings.SetInt("SceneAudioDisabled", 1);
  Load("Buffalo");
  SceneAudioStarter::Instance()->ReEnableSceneStartAudio();
  // The choice is stored at once, although the track has to wait until an allowed screen loads.
  EXPECT_EQ(settings.GetInt("SceneAudioDisabled", -1), 0);
  EXPECT_EQ(Count("Play background 0.45 loop"), 0);
  Load("MainMenu1");
  EXPECT_EQ(Count("Play background 0.45 loop"), 1);
}

TEST_F(SceneAudioTest, ClicksPlayOnceAtTheScaledVolumeUnlessSwitchedOff) {
  Load("Login");
  UIButtonSound forward;
  forward.PlayClick();
  EXPECT_EQ(Count("PlayOneShot click 0.2025"), 1);  // 0.45 × 0.45
  forward.DisableButtonSound();
  EXPECT_EQ(settings.GetInt("ButtonAudioDisabled", -1), 1);
  forward.PlayClick();
  // The count still stands at 1, so the click made while switched off left no trace.
  EXPECT_EQ(Count("PlayOneShot click 0.2025"), 1);
  forward.EnableButtonSound();
  forward.PlayClick();
  EXPECT_EQ(Count("PlayOneShot click 0.2025"), 2);
}

TEST(SceneAudioWithoutStarter, ForwardingDoesNothing) {
  engine::testing::TestEngine t;
  t.LoadScene([](engine::Scene&) {});
  // The case means nothing if a starter survives from elsewhere, so the test stops here when there
  // is one.
  ASSERT_EQ(SceneAudioStarter::Instance(), nullptr);
  UIButtonSound forward;
  forward.PlayClick();
  forward.EnableMusic();
  forward.DisableButtonSound();
  EXPECT_TRUE(t.audio().calls.empty());
}

// The exact list fixes the order and leaves no room for extra calls. Switching on again resumes
// the paused clip, where the background track above would play from the beginning.
TEST(MainAudio, PausesAndResumesItsSource) {
  engine::testing::TestEngine t;
  MainAudio* player = nullptr;
  t.LoadScene([&](engine::Scene&) {
    auto* object = engine::GameObject::Create("MainAudio");
    auto* source = object->AddComponent<engine::AudioSource>();
    source->clip = Clip("lobby");
    player = object->AddComponent<MainAudio>();
    player->source = source;
  });
  t.Frames(1);
  player->DisableAudio();
  player->DisableAudio();  // already paused: nothing more
  player->EnableAudio();
  EXPECT_EQ(t.audio().calls,
            (std::vector<std::string>{"Play lobby 1", "Pause lobby", "Resume lobby"}));
}

}  // namespace
}  // namespace widgets
