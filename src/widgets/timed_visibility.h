#pragma once
// Notices that close themselves: AutoCloseAfterEnable shrinks its window away a few seconds
// after it shows; ClearPrompt hides itself a few seconds after it shows.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"

namespace widgets {

class AutoCloseAfterEnable : public engine::Behaviour {
 public:
  engine::Weak<engine::GameObject> animateObj, closeObj;
  float animationDuration = 0.3f;
  float delayBeforeClose = 3;

 protected:
  void OnEnable() override;

 private:
  engine::Routine CloseLater();
};

class ClearPrompt : public engine::Behaviour {
 public:
  float disableDelay = 3;

 protected:
  // Becoming inactive stops the routine, and with it the pending hide.
  void OnEnable() override { StartRoutine(HideLater()); }

 private:
  engine::Routine HideLater();
};

}  // namespace widgets
