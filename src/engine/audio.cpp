/*
 * Turns playback calls on a source into calls on the current engine's audio backend, and keeps its
 * own playing, paused and position state. The backend interface reports nothing back, so Update
 * works out the position from frame time and decides when a clip has ended. While paused, playing_
 * stays true.
 */
#include "engine/audio.h"

#include <cmath>

#include "engine/engine.h"

namespace engine {
namespace {
AudioBackend& Backend() {
  return Engine::Current()->audio();
}
}  // namespace

// Playback state is left out: a copy starts stopped at position 0 even if the original is playing.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip(other.clip),
      playOnAwake(other.playOnAwake),
      volume_(other.volume_),
      mute_(other.mute_),
      loop_(other.loop_) {}

AudioSource::~AudioSource() {
  // Backend() dereferences the current engine, so it must not be reached when there is none.
  if (playing_ && Engine::Current()) Backend().Stop(*this);
}

void AudioSource::SetVolume(float v) {
  // The inner fmax also turns NaN into 0.
  volume_ = std::fmin(1.0f, std::fmax(0.0f, v));
  if (playing_) Backend().SetVolume(*this, EffectiveVolume());
}

void AudioSource::SetMute(bool m) {
  if (mute_ == m) return;
  mute_ = m;
  if (playing_) Backend().SetVolume(*this, EffectiveVolume());
}

void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  if (playing_) Backend().Stop(*this);
  playing_ = true;
  paused_ = false;
  position_ = 0;
  Backend().Play(*this, *clip, EffectiveVolume(), loop_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  Backend().PlayOneShot(*this, *oneShot, EffectiveVolume() * volumeScale);
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  paused_ = false;
  position_ = 0;
  Backend().Stop(*this);
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  Backend().Pause(*this);
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  Backend().Resume(*this);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::Update() {
  if (!playing_ || paused_ || !clip) return;
  position_ += Time::deltaTime();
  const float length = clip->length();
  if (position_ < length) return;
  if (loop_ && length > 0) {
    // Keeps the remainder: at length 2, position 2.5 becomes 0.5. A zero length would make fmod
    // return NaN.
    position_ = std::fmod(position_, length);
  } else {
    // The mixer ends the clip on its own; only the state needs to follow.
    playing_ = false;
    position_ = 0;
  }
}

}  // namespace engine
