#pragma once
// The loading bar both screens move in two halves while their opening sequences run.
#include <functional>

#include "engine/routine.h"

namespace lobby {

// Moves half of the bar from `start` over `duration` seconds of frame time, handing each value
// to `setBar`, and ends exactly on `start + 0.5`.
engine::Routine MoveHalfBar(float start, float duration, std::function<void(float)> setBar);

}  // namespace lobby
