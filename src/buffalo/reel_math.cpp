/*
 * Gives the symbols their image scales and the reels their motion curves. The only thing carried
 * from one call to the next is the velocity that SmoothDamp's caller keeps.
 */
#include "buffalo/reel_math.h"

#include <algorithm>
#include <cmath>

namespace buffalo {

Scale3 IconSize(int spriteIndex) {
  static constexpr std::array<Scale3, 13> kSizes{{
      {0.48f, 0.8f, 1},
      {1.0f, 1.0f, 1},
      {0.48f, 0.81f, 1},
      {0.675f, 0.75f, 1},
      {0.62f, 0.82f, 1},
      {0.62f, 0.82f, 1},
      {1.0f, 1.0f, 1},
      {1.0f, 1.0f, 1},
      {1.0f, 1.0f, 1},
      {1.0f, 1.0f, 1},
      {1.2f, 1.05f, 1},
      {1.05f, 1.0f, 1},
      {1.12f, 1.35f, 1},
  }};
  if (spriteIndex < 0 || spriteIndex >= static_cast<int>(kSizes.size())) return {};
  return kSizes[spriteIndex];
}

float EaseOutCubic(float t) {
  const float u = 1 - t;
  return 1 - u * u * u;
}

float EaseOutBack(float t) {
  const float u = t - 1;
  // Starts at 0 and ends at 1, passing it on the way: t = 0.5 gives about 1.088.
  return 1 + 2.70158f * u * u * u + 1.70158f * u * u;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The lower bound keeps a zero smoothTime from dividing by zero; 0.08 gives an omega of 25.
  const float omega = 2.0f / std::max(smoothTime, 1e-4f);
  const float change = current - target;
  // Uses the incoming velocity, so it must be worked out before velocity is overwritten below.
  const float temp = (velocity + omega * change) * dt;
  const float decay = std::exp(-omega * dt);
  velocity = (velocity - omega * temp) * decay;
  return target + (change + temp) * decay;
}

}  // namespace buffalo
