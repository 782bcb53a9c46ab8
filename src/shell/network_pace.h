#pragma once
// Headless frames run as fast as they can, except while the network owes an answer: then
// virtual time keeps to the wall clock, so a limit measured in frame time gives a real server
// as long as it would on a device. Game logic keeps its fixed dt; only the frames are held.
#include <chrono>

namespace shell {

class NetworkPace {
 public:
  using Clock = std::chrono::steady_clock;

  // How long to hold back the frame of `dt` that starts at virtual time `now`, the wall clock
  // reading `wall`: enough that virtual time since the network became busy does not pass wall
  // time since then. Zero while nothing is in flight.
  std::chrono::duration<double> Hold(double now, float dt, Clock::time_point wall, bool busy);

 private:
  bool busy_ = false;
  Clock::time_point wallStart_;
  double virtualStart_ = 0;
};

}  // namespace shell
