#pragma once
// Selectable: the shared "interactable" switch of pointer-driven controls.
#include "engine/component.h"
#include "engine/pointer.h"

namespace engine {

class Selectable : public Behaviour {
 public:
  static constexpr bool kRequiresRectTransform = true;
  bool interactable = true;
  // Interactable, active and enabled: whether a pointer may use it now.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // The highlight state the shell may draw.
  bool pressed() const { return pressed_; }
  bool hovered() const { return hovered_; }

 protected:
  bool pressed_ = false;
  bool hovered_ = false;
};

}  // namespace engine
