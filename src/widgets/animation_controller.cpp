/*
 * Starts one endless play-and-rest routine for each loop that has both an animator and a clip
 * name, after stopping earlier routines so that none run twice.
 */
#include "widgets/animation_controller.h"

namespace widgets {

void AnimationController::OnEnable() {
  StopAllRoutines();
  for (const Loop* loop : {&top, &activity, &withdraw, &bindAccount}) {
    if (loop->animator.get() && !loop->clip.empty()) StartRoutine(Run(*loop));
  }
}

// Takes the loop by value so the coroutine owns its copy; it ends once the animator is gone.
engine::Routine AnimationController::Run(Loop loop) {
  while (auto* animator = loop.animator.get()) {
    animator->Play(loop.clip);
    const float length = animator->currentStateLength();
    co_await engine::WaitForSeconds(length);
    co_await engine::WaitForSeconds(restSeconds);
  }
}

}  // namespace widgets
