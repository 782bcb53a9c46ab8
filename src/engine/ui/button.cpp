/*
 * Tracks pressed and hovered state from pointer events and fires onClick through Press, which
 * pointer clicks and direct callers share.
 */
#include "engine/ui/button.h"

namespace engine {

bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

void Button::OnPointerDown(PointerEvent&) {
  if (IsInteractable()) pressed_ = true;
}
void Button::OnPointerUp(PointerEvent&) {
  pressed_ = false;
}
void Button::OnPointerEnter(PointerEvent&) {
  hovered_ = true;
}
void Button::OnPointerExit(PointerEvent&) {
  hovered_ = false;
}

void Button::OnPointerClick(PointerEvent& e) {
  // A refused press leaves the event unused.
  if (Press()) e.used = true;
}

}  // namespace engine
