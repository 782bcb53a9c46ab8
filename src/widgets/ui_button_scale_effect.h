#pragma once
// UIButtonScaleEffect: a button shrinks a little under the pointer and more while pressed,
// easing toward its target scale each frame.
#include "engine/component.h"
#include "engine/pointer.h"

namespace widgets {

class UIButtonScaleEffect : public engine::Behaviour,
                            public engine::IPointerEnterHandler,
                            public engine::IPointerExitHandler,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler {
 public:
  float normalScale = 1, hoverScale = 0.95f, pressedScale = 0.9f;
  float speed = 10;
  float targetScale = 1;

  void OnPointerEnter(engine::PointerEvent&) override { targetScale = hoverScale; }
  void OnPointerExit(engine::PointerEvent&) override { targetScale = normalScale; }
  void OnPointerDown(engine::PointerEvent&) override { targetScale = pressedScale; }
  void OnPointerUp(engine::PointerEvent&) override { targetScale = hoverScale; }

 protected:
  void Update() override;
};

}  // namespace widgets
