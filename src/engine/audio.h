#pragma once
// AudioClip: PCM samples with a length. AudioSource: a component that plays clips through the
// engine's AudioBackend (a null backend by default; the shell's mixer implements it).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {

struct AudioClip {
  std::string name;
  int frequency = 44100;  // samples per second per channel
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved
  float lengthSeconds = 0;            // used when there are no samples

  float length() const {
    if (samples.empty() || frequency <= 0 || channels <= 0) return lengthSeconds;
    return static_cast<float>(samples.size() / channels) / static_cast<float>(frequency);
  }
};

class AudioSource;

// What the mixer does for sources. Volumes given here already include mute (0 when muted).
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Play(const AudioSource& source, const AudioClip& clip, float volume, bool loop) = 0;
  virtual void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) = 0;
  virtual void Stop(const AudioSource& source) = 0;
  virtual void Pause(const AudioSource& source) = 0;
  virtual void Resume(const AudioSource& source) = 0;
  virtual void SetVolume(const AudioSource& source, float volume) = 0;
};

class NullAudioBackend : public AudioBackend {
 public:
  void Play(const AudioSource&, const AudioClip&, float, bool) override {}
  void PlayOneShot(const AudioSource&, const AudioClip&, float) override {}
  void Stop(const AudioSource&) override {}
  void Pause(const AudioSource&) override {}
  void Resume(const AudioSource&) override {}
  void SetVolume(const AudioSource&, float) override {}
};

class AudioSource : public Behaviour {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  std::shared_ptr<const AudioClip> clip;
  bool playOnAwake = false;

  float volume() const { return volume_; }
  void SetVolume(float v);
  bool mute() const { return mute_; }
  void SetMute(bool m);
  bool loop() const { return loop_; }
  void SetLoop(bool l) { loop_ = l; }

  void Play();
  // Plays over whatever runs, at volume() * volumeScale; does not change isPlaying.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  // Playback position of the main clip in seconds.
  float time() const { return position_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  float EffectiveVolume() const { return mute_ ? 0.0f : volume_; }
  float volume_ = 1.0f;
  bool mute_ = false;
  bool loop_ = false;
  bool playing_ = false;
  bool paused_ = false;
  float position_ = 0;
};

}  // namespace engine
