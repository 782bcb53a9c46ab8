#pragma once
// Graphic: a drawable UI element with a colour. raycastTarget makes it catch pointer hits.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Graphic : public Behaviour {
 public:
  static constexpr bool kRequiresRectTransform = true;
  Color color = Color::White();
  bool raycastTarget = true;
};

}  // namespace engine
