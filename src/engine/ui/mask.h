#pragma once
#include "engine/component.h"

namespace engine {

// Mask: children are drawn, and hit, only inside this object's rect.
class Mask : public Behaviour {
 public:
  static constexpr bool kRequiresRectTransform = true;
  bool showMaskGraphic = true;
};

}  // namespace engine
