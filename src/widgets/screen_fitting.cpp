/*
 * Fits a screen to the device once, as it starts: one component turns the safe area into anchors,
 * the other allows upright portrait only.
 */
#include "widgets/screen_fitting.h"

#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/transform.h"

namespace widgets {

void SafeAreaHandler::Awake() {
  auto* rect = gameObject()->rectTransform();
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  if (!rect || width <= 0 || height <= 0) return;
  const engine::Rect safe = engine::Screen::safeArea();
  // Anchors are fractions of the screen. On 1000 x 2000 pixels, a safe area at y 100 with height
  // 1800 and full width gives (0, 0.05) to (1, 0.95).
  rect->anchorMin = {safe.x / width, safe.y / height};
  rect->anchorMax = {(safe.x + safe.width) / width, (safe.y + safe.height) / height};
}

void SetPortrait::Start() {
  engine::Screen::SetAutorotateToPortrait(true);
  engine::Screen::SetAutorotateToPortraitUpsideDown(false);
  engine::Screen::SetAutorotateToLandscapeLeft(false);
  engine::Screen::SetAutorotateToLandscapeRight(false);
  engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
}

}  // namespace widgets
