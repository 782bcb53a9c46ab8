#include "lobby/popup_animation.h"

#include "engine/time.h"
#include "lobby/login_page_rules.h"

namespace lobby {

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

}  // namespace lobby
