#include "shell/network_pace.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

using std::chrono::milliseconds;
constexpr float kDt = 1.0f / 60;

// Frames of a fixed dt against a wall clock the test moves by hand.
struct PacedFrames {
  NetworkPace pace;
  double virtualNow = 0;
  NetworkPace::Clock::time_point wall{};

  // Runs one frame that really took `took`, plus whatever hold the pace asks for.
  double Frame(bool busy, milliseconds took = milliseconds(0)) {
    wall += took;
    const double hold = pace.Hold(virtualNow, kDt, wall, busy).count();
    wall += std::chrono::duration_cast<NetworkPace::Clock::duration>(
        std::chrono::duration<double>(hold));
    virtualNow += kDt;
    return hold;
  }
  double WallSeconds() const {
    return std::chrono::duration<double>(wall.time_since_epoch()).count();
  }
};

TEST(NetworkPace, VirtualTimeNeverOutrunsTheWallClockWhileAnAnswerIsDue) {
  PacedFrames run;
  // Nothing in flight: instant frames are never held, ten virtual seconds cost no wall time.
  for (int i = 0; i < 600; ++i) EXPECT_EQ(run.Frame(false), 0.0);
  EXPECT_EQ(run.WallSeconds(), 0.0);

  // A request goes out: instant frames are held so that ten virtual seconds take ten real ones.
  const double virtualStart = run.virtualNow, wallStart = run.WallSeconds();
  for (int i = 0; i < 600; ++i) {
    run.Frame(true);
    EXPECT_LE(run.virtualNow - virtualStart, run.WallSeconds() - wallStart + 1e-6);
  }
  EXPECT_NEAR(run.WallSeconds() - wallStart, 10.0, 1e-3);

  // On a loaded machine frames take longer than dt: nothing is held, virtual time lags.
  for (int i = 0; i < 60; ++i) EXPECT_EQ(run.Frame(true, milliseconds(50)), 0.0);

  // The answer came: back to full speed, and the lag is not paid back later.
  EXPECT_EQ(run.Frame(false), 0.0);
  EXPECT_NEAR(run.Frame(true), kDt, 1e-6);  // a new wait starts its own count
}

}  // namespace
}  // namespace shell
