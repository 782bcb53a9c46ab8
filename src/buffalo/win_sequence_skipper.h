#pragma once
// A clickable screen object over the big, super and mega win panels: a click asks the running
// tier sequence to jump to its final amount.
#include "engine/game_object.h"
#include "engine/pointer.h"

namespace buffalo {

class WinSequenceSkipper : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  // Process-wide: read and cleared by the tier sequences of the live controller.
  static bool SkipRequested;

  void OnPointerClick(engine::PointerEvent& event) override;
  // What a click does: request the skip and stop the win music at once.
  void Skip();
};

}  // namespace buffalo
