#pragma once
// Image: draws a sprite (or a plain colour without one), tinted by color, alpha included.
#include "engine/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image : public Graphic {
 public:
  SpritePtr sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;  // 0..1 for Filled images (progress bars)
  bool preserveAspect = false;
};

}  // namespace engine
