#pragma once
// Screen: size, safe area, orientation and sleep timeout. The state lives in the engine; the
// shell writes the size and safe area and applies the orientation the code asks for.
#include "engine/math.h"

namespace engine {

enum class ScreenOrientation {
  Portrait,
  PortraitUpsideDown,
  LandscapeLeft,
  LandscapeRight,
  AutoRotation
};

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

struct ScreenState {
  int width = 1920;
  int height = 1080;
  Rect safeArea{0, 0, 1920, 1080};
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  bool autorotateToPortrait = false;
  bool autorotateToPortraitUpsideDown = false;
  bool autorotateToLandscapeLeft = true;
  bool autorotateToLandscapeRight = true;
  int sleepTimeout = SleepTimeout::SystemSetting;
};

class Screen {
 public:
  static int width();
  static int height();
  static Rect safeArea();
  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation o);
  static bool autorotateToPortrait();
  static bool autorotateToPortraitUpsideDown();
  static bool autorotateToLandscapeLeft();
  static bool autorotateToLandscapeRight();
  static void SetAutorotateToPortrait(bool v);
  static void SetAutorotateToPortraitUpsideDown(bool v);
  static void SetAutorotateToLandscapeLeft(bool v);
  static void SetAutorotateToLandscapeRight(bool v);
  static int sleepTimeout();
  static void SetSleepTimeout(int value);
  // Host side: the window or device reports its size; the safe area defaults to all of it.
  static void SetSize(int width, int height);
  static void SetSafeArea(Rect area);
  static ScreenState& state();
};

}  // namespace engine
