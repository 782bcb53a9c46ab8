/*
 * Runs the opening and closing of pop-ups as coroutines over one easing curve. PopUpAnimations
 * starts them on the owning screen and keeps their handles, keyed by the content's address, so a
 * second animation of the same pop-up replaces the first. The address is only compared, not
 * followed.
 */
#include "widgets/popup_animation.h"

#include <algorithm>

#include "engine/time.h"

namespace widgets {

float PopUpScale(float elapsed, float duration) {
  // The negated test also catches a NaN duration, and the early return avoids dividing by zero.
  if (!(duration > 0.0f) || elapsed >= duration) return 1.0f;
  float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
  // A quarter of the way gives 0.0625 * 2.5 = 0.15625, half way gives 0.5.
  return t * t * (3.0f - 2.0f * t);
}

void SetPopUpScale(const PopUpObject& content, float scale) {
  if (auto* o = content.get()) o->transform().localScale = {scale, scale, 1};
}

engine::Routine OpenPopUpAnimation(PopUpObject content, PopUpObject backdrop, float duration) {
  if (auto* b = backdrop.get()) b->SetActive(true);
  float elapsed = 0;
  while (true) {
    elapsed += engine::Time::deltaTime();
    if (elapsed >= duration) break;
    SetPopUpScale(content, PopUpScale(elapsed, duration));
    co_await engine::NextFrame();
  }
  SetPopUpScale(content, 1);
}

engine::Routine ClosePopUpAnimation(PopUpObject content, PopUpObject backdrop, float duration) {
  float elapsed = 0;
  while (true) {
    elapsed += engine::Time::deltaTime();
    if (elapsed >= duration) break;
    SetPopUpScale(content, 1 - PopUpScale(elapsed, duration));
    co_await engine::NextFrame();
  }
  // The loop leaves before drawing its last step, so the end value is set here, before the
  // backdrop goes.
  SetPopUpScale(content, 0);
  if (auto* b = backdrop.get()) b->SetActive(false);
}

void PopUpAnimations::Run(engine::Behaviour& owner, const engine::GameObject* content,
                          engine::Routine animation) {
  // Finished entries go too, so the list never outgrows the screen's pop-ups.
  std::erase_if(running_, [&](const auto& entry) {
    // Handles belong to the owner that started them, so one list must be used with one owner.
    if (entry.first != content) return !owner.IsRoutineRunning(entry.second);
    owner.StopRoutine(entry.second);
    return true;
  });
  engine::RoutineHandle handle = owner.StartRoutine(std::move(animation));
  // An animation that ended within StartRoutine needs no entry.
  if (owner.IsRoutineRunning(handle)) running_.emplace_back(content, handle);
}

bool PopUpAnimations::IsAnimating(const engine::Behaviour& owner,
                                  const engine::GameObject* content) const {
  for (const auto& [key, handle] : running_) {
    // Finished entries stay until the next Run, so a matching key alone proves nothing.
    if (key == content && owner.IsRoutineRunning(handle)) return true;
  }
  return false;
}

}  // namespace widgets
