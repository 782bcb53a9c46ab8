#include "shell/host.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "art/library.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/testing/test_engine.h"
#include "engine/ui/image.h"
#include "shell/renderer.h"

namespace shell {
namespace {

// The windowed path (window, frame texture, letter-boxed present, frame read-back, mixer) on
// SDL's dummy video and audio drivers, so it runs without a display or a sound card.
class WindowedHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HostOptions o;
    o.windowWidth = 640;
    o.windowHeight = 480;  // taller than 16:9: the frame is letter-boxed
    std::string error;
    host = Host::Create(o, &error);
    ASSERT_TRUE(host) << error;
  }
  void TearDown() override {
    host.reset();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
  }
  engine::testing::TestEngine t;
  std::unique_ptr<Host> host;
};

TEST_F(WindowedHostTest, DrawsIntoTheDesignFrameAndPlaysThroughTheMixer) {
  engine::AudioSource* source = nullptr;
  t.LoadScene([&](engine::Scene&) {
    engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
    canvas->rectTransform()->sizeDelta = {1920, 1080};
    canvas->AddComponent<engine::Image>()->color = {0, 0, 1, 1};
    engine::GameObject* box = engine::GameObject::CreateUI("Box", canvas);
    box->rectTransform()->anchoredPosition = {-860, 440};  // frame 0..200, 0..200
    box->rectTransform()->sizeDelta = {200, 200};
    box->AddComponent<engine::Image>()->color = {1, 0, 0, 1};
    source = canvas->AddComponent<engine::AudioSource>();
  });
  EXPECT_FALSE(host->headless());
  Renderer renderer(FindInterfaceFonts());
  std::vector<engine::GameObject*> roots;
  for (auto& r : engine::SceneManager::activeScene().roots()) roots.push_back(r.get());
  host->BeginFrame();
  renderer.Draw(host->renderer(), host->designWidth(), host->designHeight(), roots, 0);
  host->Present();
  auto frame = host->ReadFrame();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width, 1920);
  auto at = [&](int x, int y) { return &frame->rgba[(static_cast<size_t>(y) * 1920 + x) * 4]; };
  EXPECT_GT(at(100, 100)[0], 240);
  EXPECT_GT(at(1000, 600)[2], 240);
  EXPECT_TRUE(host->PollEvents().empty());

  t.engine.SetAudioBackend(host->CreateAudioBackend());
  ASSERT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 1) << "the mixer did not open";
  source->clip = art::Library::Instance().Sound("win_loop");
  source->SetLoop(true);
  source->Play();
  EXPECT_EQ(Mix_Playing(-1), 1);
  source->Pause();
  EXPECT_EQ(Mix_Paused(-1), 1);
  source->UnPause();
  source->Stop();
  EXPECT_EQ(Mix_Playing(-1), 0);
  source->PlayOneShot(art::Library::Instance().Sound("click"));
  EXPECT_EQ(Mix_Playing(-1), 1);
  t.engine.SetAudioBackend(std::make_unique<engine::NullAudioBackend>());  // closes the mixer
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace shell
