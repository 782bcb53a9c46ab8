#pragma once
// Scene audio: one background track that starts with the first screen and runs on across
// screen changes (stopping on the excluded screens, which play their own music), and the
// button click. The player switches each off in the settings; the choice is stored
// ("SceneAudioDisabled", "ButtonAudioDisabled": 1 = off) and holds across restarts.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/signal.h"
#include "engine/singleton.h"

namespace platform {
class SettingsStore;
}

namespace widgets {

class SceneAudioStarter : public engine::Singleton<SceneAudioStarter> {
 public:
  static constexpr std::string_view AUDIO_DISABLED_KEY = "SceneAudioDisabled";
  static constexpr std::string_view BUTTON_AUDIO_DISABLED_KEY = "ButtonAudioDisabled";
  static constexpr float DEFAULT_VOLUME = 0.45f;

  // Scene data.
  std::shared_ptr<const engine::AudioClip> sceneStartClip;
  std::vector<std::string> excludeScenes;
  std::shared_ptr<const engine::AudioClip> buttonClickClip;
  platform::SettingsStore* settings = nullptr;

  // Created by the component.
  engine::Weak<engine::AudioSource> sceneAudioSource, buttonAudioSource;

  void PlayAudioIfAllowed(std::string_view sceneName);
  void DisableSceneStartAudio();
  void ReEnableSceneStartAudio();
  bool IsSceneAudioDisabled() const;
  void PlayButtonClickSound();
  void DisableButtonClickAudio();
  void ReEnableButtonClickAudio();
  bool IsButtonAudioDisabled() const;

 protected:
  void OnSingletonAwake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  bool IsExcluded(std::string_view sceneName) const;
  void PlayTrack();
  void SceneLoaded(engine::Scene& scene);
  void Store(std::string_view key, int value);
  engine::ListenerId loadedListener_ = 0;
};

// Bound to the settings menu's buttons and toggles: forwards to the live SceneAudioStarter,
// and does nothing while there is none.
class UIButtonSound : public engine::Behaviour {
 public:
  void DisableButtonSound();
  void EnableButtonSound();
  void DisableMusic();
  void EnableMusic();
  void PlayClick();
};

// A screen's own player: plays its source when the screen starts.
class MainAudio : public engine::Behaviour {
 public:
  engine::Weak<engine::AudioSource> source;
  void DisableAudio();
  void EnableAudio();

 protected:
  void Start() override;
};

// The start screen's click.
class LoginAudio : public engine::Behaviour {
 public:
  engine::Weak<engine::AudioSource> source;
  std::shared_ptr<const engine::AudioClip> btcClicker;
  void ButtonClick();
};

}  // namespace widgets
