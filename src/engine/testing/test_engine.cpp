#include "engine/testing/test_engine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/random.h"

namespace engine::testing {
namespace {

std::string Format(const char* verb, const AudioClip& clip, float volume) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", volume);
  return std::string(verb) + " " + clip.name + " " + buf;
}

}  // namespace

void RecordingAudioBackend::Play(const AudioSource&, const AudioClip& clip, float volume,
                                 bool loop) {
  calls.push_back(Format("Play", clip, volume) + (loop ? " loop" : ""));
}
void RecordingAudioBackend::PlayOneShot(const AudioSource&, const AudioClip& clip, float volume) {
  calls.push_back(Format("PlayOneShot", clip, volume));
}
void RecordingAudioBackend::Stop(const AudioSource& s) {
  calls.push_back("Stop " + (s.clip ? s.clip->name : std::string()));
}
void RecordingAudioBackend::Pause(const AudioSource& s) {
  calls.push_back("Pause " + (s.clip ? s.clip->name : std::string()));
}
void RecordingAudioBackend::Resume(const AudioSource& s) {
  calls.push_back("Resume " + (s.clip ? s.clip->name : std::string()));
}
void RecordingAudioBackend::SetVolume(const AudioSource& s, float volume) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", volume);
  calls.push_back("SetVolume " + (s.clip ? s.clip->name : std::string()) + " " + buf);
}

TestEngine::TestEngine(float dt) : frameTime(dt) {
  auto app = std::make_unique<InMemoryApplicationBackend>();
  app_ = app.get();
  engine.SetApplicationBackend(std::move(app));
  auto audio = std::make_unique<RecordingAudioBackend>();
  audio_ = audio.get();
  engine.SetAudioBackend(std::move(audio));
  Random::InitState(12345);

  std::string pattern = (std::filesystem::temp_directory_path() / "engine-test-XXXXXX").string();
  if (char* made = mkdtemp(pattern.data())) dataFolder_ = made;
  Application::SetPersistentDataPath(dataFolder_ + "/data");
  Application::SetTemporaryCachePath(dataFolder_ + "/cache");
  std::error_code ec;
  std::filesystem::create_directories(dataFolder_ + "/data", ec);
  std::filesystem::create_directories(dataFolder_ + "/cache", ec);
}

TestEngine::~TestEngine() {
  if (!dataFolder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dataFolder_, ec);
  }
}

Scene& TestEngine::LoadScene(std::function<void(Scene&)> builder, const std::string& name) {
  SceneManager::Register(name, std::move(builder));
  SceneManager::LoadScene(name);
  engine.Tick(0);
  return SceneManager::activeScene();
}

void TestEngine::Frames(int count) {
  for (int i = 0; i < count; ++i) engine.Tick(frameTime);
}

void TestEngine::Seconds(float seconds) {
  const int frames = static_cast<int>(std::ceil(seconds / frameTime - 1e-4));
  Frames(frames);
}

bool TestEngine::TickUntil(const std::function<bool()>& predicate, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (predicate()) return true;
    engine.Tick(frameTime);
  }
  return predicate();
}

}  // namespace engine::testing
