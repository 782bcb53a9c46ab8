#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/testing/test_engine.h"

namespace {

using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::WaitForSeconds;

class Host : public engine::Behaviour {};

TEST(RoutineTest, WaitsResumeOnTheRightFrame) {
  struct Case {
    const char* name;
    std::function<Routine(std::vector<std::int64_t>&, bool&)> routine;
    std::vector<std::int64_t> frames;  // frames on which the routine logged
  };
  const std::vector<Case> cases = {
      {"next frame",
       [](auto& out, bool&) -> Routine {
         for (int i = 0; i < 3; ++i) {
           co_await NextFrame();
           out.push_back(engine::Time::frameCount());
         }
       },
       {1, 2, 3}},
      {"seconds in frame time (0.1 s frames)",
       [](auto& out, bool&) -> Routine {
         co_await WaitForSeconds(0.3f);
         out.push_back(engine::Time::frameCount());
         co_await WaitForSeconds(0.0f);
         out.push_back(engine::Time::frameCount());
       },
       {3, 4}},
      {"until",
       [](auto& out, bool& flag) -> Routine {
         co_await engine::WaitUntil([&flag] { return flag; });
         out.push_back(engine::Time::frameCount());
       },
       {5}},
      {"while",
       [](auto& out, bool& flag) -> Routine {
         co_await engine::WaitWhile([&flag] { return !flag; });
         out.push_back(engine::Time::frameCount());
       },
       {5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::TestEngine t(0.1f);
    std::vector<std::int64_t> frames;
    bool flag = false;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    host->StartRoutine(c.routine(frames, flag));
    for (int f = 1; f <= 8; ++f) {
      if (f == 5) flag = true;
      t.Frames(1);
    }
    EXPECT_EQ(frames, c.frames);
  }
}

}  // namespace
