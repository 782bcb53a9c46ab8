#include "shell/host.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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

// An X display of its own (Xvfb), as a machine without a GPU has: any OpenGL there is a
// software rasteriser.
class XvfbHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pipe_ =
        popen("Xvfb -displayfd 1 -screen 0 1280x720x24 -nolisten tcp 2>/dev/null & echo $!", "r");
    ASSERT_TRUE(pipe_);
    char line[64] = {};
    if (!fgets(line, sizeof line, pipe_)) GTEST_SKIP() << "cannot start Xvfb";
    pid_ = std::atoi(line);
    if (!fgets(line, sizeof line, pipe_)) GTEST_SKIP() << "Xvfb gave no display (not installed?)";
    display_ = std::string(":") + std::to_string(std::atoi(line));
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    unsetenv("DISPLAY");
    unsetenv("SDL_AUDIODRIVER");
    if (pid_ > 0) kill(pid_, SIGTERM);
    if (pipe_) pclose(pipe_);
  }
  FILE* pipe_ = nullptr;
  int pid_ = 0;
  std::string display_;
};

bool Mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(library) != std::string::npos) return true;
  return false;
}

TEST_F(XvfbHostTest, AWindowWithoutAGpuDrawsWithSdlsSoftwareRendererAndLoadsNoOpenGl) {
  HostOptions o;
  o.windowWidth = 640;
  o.windowHeight = 360;
  std::string error;
  auto host = Host::Create(o, &error);
  ASSERT_TRUE(host) << error;
  SDL_RendererInfo info{};
  ASSERT_EQ(SDL_GetRendererInfo(host->renderer(), &info), 0);
  // With or without a GPU in the machine, Xvfb's OpenGL is a software one: SDL's own draws.
  EXPECT_STREQ(info.name, "software");
  std::error_code ec;
  bool gpu = std::filesystem::exists("/dev/nvidiactl", ec);
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    gpu |= entry.path().filename().string().starts_with("renderD");
  if (!gpu) {
    EXPECT_FALSE(Mapped("libGLX_mesa") || Mapped("swrast_dri")) << "OpenGL was loaded";
  }
  // It draws and shows a frame.
  host->BeginFrame();
  SDL_SetRenderDrawColor(host->renderer(), 255, 0, 0, 255);
  SDL_RenderClear(host->renderer());
  host->Present();
  auto frame = host->ReadFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->rgba[0], 255);
  // Showing the frame scales it straight into the window, with no frame-sized scratch buffer
  // on each present (one made and freed 60 times a second costs a core's tenth in page faults).
  static std::atomic<int> large{0};
  SDL_malloc_func originalMalloc;
  SDL_calloc_func originalCalloc;
  SDL_realloc_func originalRealloc;
  SDL_free_func originalFree;
  SDL_GetMemoryFunctions(&originalMalloc, &originalCalloc, &originalRealloc, &originalFree);
  static SDL_malloc_func forwardMalloc = originalMalloc;
  static SDL_calloc_func forwardCalloc = originalCalloc;
  constexpr size_t kWindowBytes = 640 * 360 * 4;
  SDL_SetMemoryFunctions(
      [](size_t n) { large += n >= kWindowBytes; return forwardMalloc(n); },
      [](size_t n, size_t size) { large += n * size >= kWindowBytes; return forwardCalloc(n, size); },
      originalRealloc, originalFree);
  for (int i = 0; i < 3; ++i) host->Present();
  SDL_SetMemoryFunctions(originalMalloc, originalCalloc, originalRealloc, originalFree);
  EXPECT_EQ(large.load(), 0);
}

}  // namespace
}  // namespace shell
