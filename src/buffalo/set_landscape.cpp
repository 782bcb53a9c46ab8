/*
 * Turns off autorotation to both portrait directions, allows both landscape ones, and last sets
 * the orientation itself to landscape left.
 */
#include "buffalo/set_landscape.h"

#include "engine/screen.h"

namespace buffalo {

void SetLandscape::Start() {
  engine::Screen::SetAutorotateToPortrait(false);
  engine::Screen::SetAutorotateToPortraitUpsideDown(false);
  engine::Screen::SetAutorotateToLandscapeLeft(true);
  engine::Screen::SetAutorotateToLandscapeRight(true);
  engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
}

}  // namespace buffalo
