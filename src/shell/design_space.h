#pragma once
// World coordinates are design-space units with the origin at the centre of the frame and y
// up (a full-screen root rect is the design size around (0, 0)); frame pixels have the origin
// top left and y down. Renderer, input and driver all convert through these two functions.
#include "engine/math.h"

namespace shell {

inline engine::Vector2 FrameFromWorld(engine::Vector2 world, int frameW, int frameH) {
  return {frameW * 0.5f + world.x, frameH * 0.5f - world.y};
}

inline engine::Vector2 WorldFromFrame(engine::Vector2 frame, int frameW, int frameH) {
  return {frame.x - frameW * 0.5f, frameH * 0.5f - frame.y};
}

}  // namespace shell
