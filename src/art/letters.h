#pragma once
// Block capitals and digits drawn as strokes, for the words painted into sprites (symbol
// letters, "WILD", win banners, logos). Sprites cannot use the interface fonts: those belong to
// the renderer, and baked art must look the same on every machine.
#include <string_view>

#include "art/canvas.h"

namespace art {

// The text as one shape, centred on (cx, cy); `height` is the cap height in pixels and
// `weight` the stroke width as a fraction of it. Unknown characters draw as spaces.
Shape Lettering(std::string_view text, float cx, float cy, float height, float weight = 0.16f);

// Width of the lettering for a cap height, so callers can fit a word into a box.
float LetteringWidth(std::string_view text, float height);

}  // namespace art
