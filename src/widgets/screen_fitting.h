#pragma once
// Fitting a screen to the device: SafeAreaHandler keeps its rectangle inside the safe area;
// SetPortrait turns its screen upright.
#include "engine/component.h"

namespace widgets {

class SafeAreaHandler : public engine::Behaviour {
 protected:
  void Awake() override;
};

class SetPortrait : public engine::Behaviour {
 protected:
  void Start() override;
};

}  // namespace widgets
