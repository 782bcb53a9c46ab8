#pragma once
// The reels' fixed numbers and the small curves their motion is made of.
#include <array>

namespace buffalo {

struct Scale3 {
  float x = 1, y = 1, z = 1;
  bool operator==(const Scale3&) const = default;
};

namespace reel {
inline constexpr int kReelCount = 5;
inline constexpr int kVisibleCount = 4;  // cells per reel
inline constexpr int kSymbolCount = 13;  // numbered 1..13 by the server, 0..12 here
inline constexpr int kTotalIcons = 15;
inline constexpr float kIconHeight = 150;
// Where a strip starts and where it jumps back to after scrolling past 0.
inline constexpr float kTopPosition = kIconHeight * (kTotalIcons - kVisibleCount);  // 1650
inline constexpr float kScrollSpeed = 300;
inline constexpr float kFastMultiplier = 2.5f;
inline constexpr float kAccelerationSpeed = 6;
inline constexpr float kShuffleInterval = 0.15f;
inline constexpr float kFirstStopTime = 0.7f;
inline constexpr float kStopTimeStep = 0.25f;
inline constexpr float kHurriedStopFactor = 0.45f;
inline constexpr float kBoostSpeedPerReel = 2000;
inline constexpr float kOvershootPosition = 60;
inline constexpr float kOvershootDuration = 0.1f;
inline constexpr float kRestPosition = 177;
inline constexpr float kRestTolerance = 0.5f;
inline constexpr float kSettleSmoothTime = 0.08f;
inline constexpr float kScatterGrowDuration = 0.3f;
inline constexpr Scale3 kScatterLandScale{1.25f, 1.4f, 1};
inline constexpr Scale3 kScatterGrownScale{1.12f, 1.35f, 1};
inline constexpr int kBuffalo = 10;
inline constexpr int kWild = 11;
inline constexpr int kScatter = 12;
}  // namespace reel

// Seconds of rolling before reel `reel` may stop: 0.7, 0.95, 1.2, ...
constexpr float StopTime(int reel) {
  return reel::kFirstStopTime + reel::kStopTimeStep * reel;
}

// The per-symbol scale of its image; indices outside 0..12 keep (1, 1, 1).
Scale3 IconSize(int spriteIndex);

float EaseOutCubic(float t);
// Ease-out-back: overshoots a little past 1 before settling (the caller clamps).
float EaseOutBack(float t);

// Critically damped approach of `target` (exact solution of the spring over `dt`, no speed
// limit); `velocity` carries over between frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace buffalo
