#include "widgets/popup_animation.h"

#include <algorithm>

#include "engine/time.h"

namespace widgets {

float PopUpScale(float elapsed, float duration) {
  if (!(duration > 0.0f) || elapsed >= duration) return 1.0f;
  float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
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
  SetPopUpScale(content, 0);
  if (auto* b = backdrop.get()) b->SetActive(false);
}

}  // namespace widgets
