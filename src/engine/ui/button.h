#pragma once
#include "engine/signal.h"
#include "engine/ui/selectable.h"

namespace engine {

// Button: raises onClick when clicked while interactable.
class Button : public Selectable,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerClickHandler {
 public:
  Signal<> onClick;
  // What a click does, for callers that press it without a pointer (keyboard, automation).
  // Returns false (and does nothing) when the button is not interactable.
  bool Press();

  void OnPointerDown(PointerEvent& e) override;
  void OnPointerUp(PointerEvent& e) override;
  void OnPointerEnter(PointerEvent& e) override;
  void OnPointerExit(PointerEvent& e) override;
  void OnPointerClick(PointerEvent& e) override;

 protected:
  void OnDisable() override { pressed_ = hovered_ = false; }
};

}  // namespace engine
