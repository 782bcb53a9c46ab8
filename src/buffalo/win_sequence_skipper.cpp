/*
 * A click sets the shared skip flag, then stops the win music if a BuffaloEverything instance
 * exists.
 */
#include "buffalo/win_sequence_skipper.h"

#include "buffalo/buffalo_everything.h"

namespace buffalo {

bool WinSequenceSkipper::SkipRequested = false;

void WinSequenceSkipper::OnPointerClick(engine::PointerEvent&) {
  Skip();
}

void WinSequenceSkipper::Skip() {
  SkipRequested = true;
  if (BuffaloEverything::Instance) BuffaloEverything::Instance->StopWinMusic();
}

}  // namespace buffalo
