/*
 * Steps a half-bar animation once per frame, based on elapsed frame time.
 */
#include "lobby/loading_bar.h"

#include <utility>

#include "engine/time.h"
#include "lobby/login_page_rules.h"

namespace lobby {

engine::Routine MoveHalfBar(float start, float duration, std::function<void(float)> setBar) {
  float elapsed = 0;
  while (elapsed < duration) {
    setBar(LoadingBarValue(start, elapsed, duration));
    co_await engine::NextFrame();
    elapsed += engine::Time::deltaTime();
  }
  // Frame times rarely sum to the duration exactly, so the end is set outright: a start of 0.5
  // ends on 1.0.
  setBar(start + 0.5f);
}

}  // namespace lobby
