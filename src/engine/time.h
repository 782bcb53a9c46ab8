#pragma once
// Frame time of the current engine. Nothing reads the wall clock: Engine::Tick(dt) sets it.
#include <cstdint>

namespace engine {

class Time {
 public:
  // This frame's dt.
  static float deltaTime();
  // Seconds of frame time since the engine started.
  static float time();
  static double timeAsDouble();
  // Frames ticked so far; the first Tick is frame 1.
  static std::int64_t frameCount();
};

}  // namespace engine
