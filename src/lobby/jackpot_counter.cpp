/*
 * Counts up from a start value and redraws the text after every step, through one endless routine.
 */
#include "lobby/jackpot_counter.h"

#include "lobby/catalog_rules.h"

namespace lobby {

void JackpotCounter::Initialize(engine::Text* text, std::int64_t startValue, float stepDelay) {
  textUI = text;
  currentValue = startValue;
  delay = stepDelay;
  Show();
  // Without this, a second Initialize would leave two loops adding to the same value.
  StopAllRoutines();
  StartRoutine(Count());
}

void JackpotCounter::Show() {
  if (auto* text = textUI.get()) text->text = ThousandsText(currentValue);
}

engine::Routine JackpotCounter::Count() {
  while (true) {
    co_await engine::WaitForSeconds(delay);
    ++currentValue;
    Show();
  }
}

}  // namespace lobby
