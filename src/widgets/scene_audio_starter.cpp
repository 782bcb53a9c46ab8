/*
 * Plays one looping background track and the button click through two sources created when the
 * singleton wakes. Start and the scene-loaded listener both lead to PlayTrack, after checking the
 * excluded scenes, the stored switch and whether the track is already playing. The switches are
 * read from the settings store when needed, not cached here. The small classes at the end forward
 * menu actions to the singleton or drive a screen's own source.
 */
#include "widgets/scene_audio_starter.h"

#include <algorithm>

#include "engine/scene.h"
#include "platform/settings/settings_store.h"

namespace widgets {

void SceneAudioStarter::OnSingletonAwake() {
  auto* track = gameObject()->AddComponent<engine::AudioSource>();
  track->clip = sceneStartClip;
  track->playOnAwake = false;
  track->SetLoop(true);
  track->SetVolume(DEFAULT_VOLUME);
  sceneAudioSource = track;
  auto* click = gameObject()->AddComponent<engine::AudioSource>();
  click->clip = buttonClickClip;
  click->playOnAwake = false;
  click->SetVolume(DEFAULT_VOLUME);
  buttonAudioSource = click;
}

void SceneAudioStarter::OnEnable() {
  // An instance that is not the registered one must not listen, or one load would be handled
  // twice.
  if (Instance() != this) return;
  loadedListener_ = engine::SceneManager::sceneLoaded().AddListener(
      this, [this](engine::Scene& scene) { SceneLoaded(scene); });
}

void SceneAudioStarter::OnDisable() {
  if (loadedListener_) engine::SceneManager::sceneLoaded().RemoveListener(loadedListener_);
  // Zero means not subscribed, so a repeated disable removes nothing.
  loadedListener_ = 0;
}

void SceneAudioStarter::Start() {
  PlayAudioIfAllowed(engine::SceneManager::activeSceneName());
}

// Names must match exactly, including case.
bool SceneAudioStarter::IsExcluded(std::string_view sceneName) const {
  return std::find(excludeScenes.begin(), excludeScenes.end(), sceneName) != excludeScenes.end();
}

void SceneAudioStarter::PlayTrack() {
  if (auto* track = sceneAudioSource.get()) {
    // Clip and volume are set again on each start, so changes to the scene data or the source
    // since waking do not linger.
    track->clip = sceneStartClip;
    track->SetVolume(DEFAULT_VOLUME);
    track->Play();
  }
}

void SceneAudioStarter::PlayAudioIfAllowed(std::string_view sceneName) {
  if (IsExcluded(sceneName) || IsSceneAudioDisabled()) return;
  // The first screen's load notice may have started it already this frame.
  if (auto* track = sceneAudioSource.get(); track && track->isPlaying()) return;
  PlayTrack();
}

void SceneAudioStarter::SceneLoaded(engine::Scene& scene) {
  auto* track = sceneAudioSource.get();
  if (!track) return;
  if (IsExcluded(scene.name())) {
    // Stop rather than Pause: the next screen that allows the track goes through PlayTrack and
    // starts it anew.
    if (track->isPlaying()) track->Stop();
    return;
  }
  // A track already playing runs on across screens.
  if (!track->isPlaying() && !IsSceneAudioDisabled()) PlayTrack();
}

void SceneAudioStarter::Store(std::string_view key, int value) {
  // Without a store nothing is kept, and both switches read as on, since the getters below then
  // return false.
  if (!settings) return;
  settings->SetInt(key, value);
  settings->Save();
}

void SceneAudioStarter::DisableSceneStartAudio() {
  // Stored before the stop, so a later scene load finds the switch off and leaves the track
  // silent.
  Store(AUDIO_DISABLED_KEY, 1);
  if (auto* track = sceneAudioSource.get(); track && track->isPlaying()) track->Stop();
}

void SceneAudioStarter::ReEnableSceneStartAudio() {
  // Cleared even on an excluded screen, where nothing plays now; the track then returns with the
  // next allowed screen.
  Store(AUDIO_DISABLED_KEY, 0);
  auto* track = sceneAudioSource.get();
  if (IsExcluded(engine::SceneManager::activeSceneName()) || (track && track->isPlaying())) return;
  PlayTrack();
}

bool SceneAudioStarter::IsSceneAudioDisabled() const {
  // A key that was never stored reads as 0, so sound is on by default.
  return settings && settings->GetInt(AUDIO_DISABLED_KEY, 0) == 1;
}

void SceneAudioStarter::PlayButtonClickSound() {
  // The switch is read at the click itself, so a change in the settings applies from the next
  // click.
  if (IsButtonAudioDisabled() || !buttonClickClip) return;
  if (auto* click = buttonAudioSource.get()) {
    click->SetVolume(DEFAULT_VOLUME);
    click->PlayOneShot(buttonClickClip, DEFAULT_VOLUME);
  }
}

void SceneAudioStarter::DisableButtonClickAudio() {
  Store(BUTTON_AUDIO_DISABLED_KEY, 1);
}
void SceneAudioStarter::ReEnableButtonClickAudio() {
  Store(BUTTON_AUDIO_DISABLED_KEY, 0);
}

bool SceneAudioStarter::IsButtonAudioDisabled() const {
  return settings && settings->GetInt(BUTTON_AUDIO_DISABLED_KEY, 0) == 1;
}

// ---- forwarding and per-screen players ----

void UIButtonSound::DisableButtonSound() {
  if (auto* s = SceneAudioStarter::Instance()) s->DisableButtonClickAudio();
}
void UIButtonSound::EnableButtonSound() {
  if (auto* s = SceneAudioStarter::Instance()) s->ReEnableButtonClickAudio();
}
void UIButtonSound::DisableMusic() {
  if (auto* s = SceneAudioStarter::Instance()) s->DisableSceneStartAudio();
}
void UIButtonSound::EnableMusic() {
  if (auto* s = SceneAudioStarter::Instance()) s->ReEnableSceneStartAudio();
}
void UIButtonSound::PlayClick() {
  if (auto* s = SceneAudioStarter::Instance()) s->PlayButtonClickSound();
}

void MainAudio::Start() {
  if (auto* s = source.get()) s->Play();
}

void MainAudio::DisableAudio() {
  // Paused, not stopped, so EnableAudio can go on from the same position.
  if (auto* s = source.get(); s && s->isPlaying()) s->Pause();
}

void MainAudio::EnableAudio() {
  auto* s = source.get();
  if (!s || s->isPlaying()) return;
  // A paused source resumes; one that was never started or has ended plays from the beginning.
  if (s->isPaused()) {
    s->UnPause();
  } else {
    s->Play();
  }
}

void LoginAudio::ButtonClick() {
  if (auto* s = source.get()) s->PlayOneShot(btcClicker);
}

}  // namespace widgets
