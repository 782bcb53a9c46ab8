/*
 * Eases the scale toward a target that the pointer handlers set, closing part of the gap each
 * frame.
 */
#include "widgets/ui_button_scale_effect.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace widgets {

void UIButtonScaleEffect::Update() {
  // At speed 10 a 0.02 s frame closes 20% of the gap; from 0.1 s on the clamp lands on the target
  // instead of overshooting.
  const float step = std::clamp(engine::Time::deltaTime() * speed, 0.0f, 1.0f);
  auto& scale = gameObject()->transform().localScale;
  scale.x += (targetScale - scale.x) * step;
  scale.y += (targetScale - scale.y) * step;
  scale.z += (targetScale - scale.z) * step;
}

}  // namespace widgets
