#include "shell/network_pace.h"

namespace shell {

std::chrono::duration<double> NetworkPace::Hold(double now, float dt, Clock::time_point wall,
                                                bool busy) {
  if (!busy) {
    busy_ = false;
    return {};
  }
  if (!busy_) {
    busy_ = true;
    wallStart_ = wall;
    virtualStart_ = now;
  }
  // Behind the wall clock (a slow frame) is fine: game limits then only get more lenient.
  const double ahead =
      (now + dt - virtualStart_) - std::chrono::duration<double>(wall - wallStart_).count();
  return std::chrono::duration<double>(ahead > 0 ? ahead : 0);
}

}  // namespace shell
