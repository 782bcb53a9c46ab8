#include "buffalo/hold_toggle_mobile.h"

#include "buffalo/buffalo_everything.h"
#include "engine/log.h"
#include "engine/time.h"

namespace buffalo {

void HoldToggleMobile::OnPointerDown(engine::PointerEvent&) {
  isHolding = true;
  holdTriggered = false;
  timer = 0;
}

void HoldToggleMobile::OnPointerUp(engine::PointerEvent&) {
  isHolding = false;
  timer = 0;
}

void HoldToggleMobile::Update() {
  if (!isHolding) return;
  timer += engine::Time::deltaTime();
  if (timer < holdTime) return;
  BuffaloEverything* game = BuffaloEverything::Instance;
  if (!game) return;
  if (game->isSpinInProgress || game->isFreeGameRunning) {
    // Keeps checking while the button stays held.
    engine::Log::Info("Can not change");
    return;
  }
  isHolding = false;
  holdTriggered = true;
  engine::Log::Info("Spin List Opened");
  if (SpinList) SpinList->SetActive(true);
}

void HoldToggleMobile::OnSpinButtonClick() {
  if (holdTriggered) {
    holdTriggered = false;
    return;
  }
  if (BuffaloEverything::Instance) BuffaloEverything::Instance->RequestSpin();
}

}  // namespace buffalo
