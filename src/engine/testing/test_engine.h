#pragma once
// A test engine: fixed frame time, a throwaway scene, ticking by frames or seconds, captured
// log lines, fresh data folders, a fixed random seed and in-memory backends.
//
//   engine::testing::TestEngine t;          // 60 frames a second
//   t.LoadScene([](engine::Scene&) { ... });
//   t.Seconds(1.5f);
//   EXPECT_TRUE(t.log.Contains("..."));
#include <functional>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace engine::testing {

// Records every backend call as a line, e.g. "Play click 0.5 loop", "Stop click".
class RecordingAudioBackend : public AudioBackend {
 public:
  void Play(const AudioSource& s, const AudioClip& clip, float volume, bool loop) override;
  void PlayOneShot(const AudioSource& s, const AudioClip& clip, float volume) override;
  void Stop(const AudioSource& s) override;
  void Pause(const AudioSource& s) override;
  void Resume(const AudioSource& s) override;
  void SetVolume(const AudioSource& s, float volume) override;
  std::vector<std::string> calls;
};

class TestEngine {
 public:
  explicit TestEngine(float frameTime = 1.0f / 60.0f);
  ~TestEngine();
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  // Registers the builder under name and loads it now (one frame of zero time).
  Scene& LoadScene(std::function<void(Scene&)> builder, const std::string& name = "Test");
  void Frames(int count);
  // As many whole frames as it takes for this much frame time to pass.
  void Seconds(float seconds);
  // Ticks until the predicate holds or maxFrames ran; whether it held.
  bool TickUntil(const std::function<bool()>& predicate, int maxFrames = 600);

  InMemoryApplicationBackend& app() { return *app_; }
  RecordingAudioBackend& audio() { return *audio_; }
  const std::string& dataFolder() const { return dataFolder_; }

  Engine engine;
  float frameTime;
  ScopedLogCapture log;

 private:
  InMemoryApplicationBackend* app_;
  RecordingAudioBackend* audio_;
  std::string dataFolder_;
};

}  // namespace engine::testing
