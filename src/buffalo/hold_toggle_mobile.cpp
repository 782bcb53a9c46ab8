#include "buffalo/hold_toggle_mobile.h"

#include "buffalo/buffalo_everything.h"

namespace buffalo {

bool HoldToggleMobile::Busy() const {
  const BuffaloEverything* game = BuffaloEverything::Instance;
  // Without a game there is nothing to open the list for.
  return !game || game->isSpinInProgress || game->isFreeGameRunning;
}

void HoldToggleMobile::Click() {
  if (BuffaloEverything::Instance) BuffaloEverything::Instance->RequestSpin();
}

}  // namespace buffalo
