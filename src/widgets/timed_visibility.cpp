/*
 * Hides notices after a delay, one by shrinking it first and one by switching it off directly.
 */
#include "widgets/timed_visibility.h"

#include "engine/time.h"
#include "widgets/popup_animation.h"

namespace widgets {

void AutoCloseAfterEnable::OnEnable() {
  // Enabling again restarts the full delay; a close still pending would otherwise cut it short.
  StopAllRoutines();
  // The previous close left the scale at 0.
  SetPopUpScale(animateObj, 1);
  if (auto* o = closeObj.get()) o->SetActive(true);
  StartRoutine(CloseLater());
}

engine::Routine AutoCloseAfterEnable::CloseLater() {
  co_await engine::WaitForSeconds(delayBeforeClose);
  float elapsed = 0;
  while (elapsed < animationDuration) {
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime();
    SetPopUpScale(animateObj, 1 - PopUpScale(elapsed, animationDuration));
  }
  // Needed when animationDuration is 0 and the loop does not run.
  SetPopUpScale(animateObj, 0);
  if (auto* o = closeObj.get()) o->SetActive(false);
}

engine::Routine ClearPrompt::HideLater() {
  co_await engine::WaitForSeconds(disableDelay);
  gameObject()->SetActive(false);
}

}  // namespace widgets
