#pragma once
// Random: seedable numbers from the current engine's generator.
#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(std::uint32_t seed);
  // In [0, 1).
  static float value();
  // In [min, max); min when max <= min.
  static float Range(float min, float max);
  // In [min, max); min when max <= min.
  static int Range(int min, int max);
};

}  // namespace engine
