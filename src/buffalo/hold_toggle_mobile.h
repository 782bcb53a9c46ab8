#pragma once
// The Buffalo spin button's hold detector: busy while a spin or free games run; a click spins.
#include "widgets/hold_toggle.h"

namespace buffalo {

class HoldToggleMobile : public widgets::HoldToggle {
 protected:
  bool Busy() const override;
  void Click() override;
};

}  // namespace buffalo
