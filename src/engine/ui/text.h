#pragma once
// Text: a label. The shell lays it out and draws it; only state lives here.
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
 public:
  // Labels do not catch pointer hits unless asked to, so a caption over a button never
  // swallows its taps.
  Text() {
    color = Color::Black();
    raycastTarget = false;
  }
  std::string text;  // UTF-8
  int fontSize = 28;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;  // wrap at the rect's width; false lets lines overflow
  // Burmese labels are already display-converted and need the Zawgyi interface font.
  bool isBurmese = false;
  std::string fontName;  // empty: the shell's default for isBurmese
  float lineSpacing = 1.0f;
};

}  // namespace engine
