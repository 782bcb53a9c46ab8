/*
 * Turns press, frame and release events into either an opened list or a plain click, with
 * holdTriggered carrying the outcome of the hold to the click.
 */
#include "widgets/hold_toggle.h"

#include "engine/log.h"
#include "engine/time.h"

namespace widgets {

void HoldToggle::OnPointerDown(engine::PointerEvent&) {
  isHolding = true;
  holdTriggered = false;
  timer = 0;
}

void HoldToggle::OnPointerUp(engine::PointerEvent&) {
  // holdTriggered stays set for the click that ends the hold; if none comes, the next press clears
  // it.
  isHolding = false;
  timer = 0;
}

void HoldToggle::Update() {
  if (!isHolding) return;
  timer += engine::Time::deltaTime();
  if (timer < holdTime) return;
  if (Busy()) {
    // Keeps checking while the button stays held.
    engine::Log::Info("Can not change");
    return;
  }
  // Ends the timing, so one press opens the list once.
  isHolding = false;
  holdTriggered = true;
  engine::Log::Info("Spin List Opened");
  if (SpinList) SpinList->SetActive(true);
}

void HoldToggle::OnSpinButtonClick() {
  if (holdTriggered) {
    holdTriggered = false;
    return;
  }
  Click();
}

}  // namespace widgets
