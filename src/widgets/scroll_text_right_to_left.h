#pragma once
// ScrollTextRightToLeft: a text line that enters at the right edge of its parent, runs left
// until it has left completely, and starts over (the lobby's announcement).
#include "engine/component.h"
#include "engine/transform.h"

namespace widgets {

class ScrollTextRightToLeft : public engine::Behaviour {
 public:
  engine::Weak<engine::RectTransform> textRect, parentRect;
  float scrollSpeed = 100;

 protected:
  void Start() override;
  void Update() override;

 private:
  float startX_ = 0, endX_ = 0;
  bool ready_ = false;
};

}  // namespace widgets
