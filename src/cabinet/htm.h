#pragma once
// The cabinet's hold-to-toggle spin button: holding it opens the auto-spin list, a click spins.
#include "widgets/hold_toggle.h"

namespace cabinet {

class HTM : public widgets::HoldToggle {
 protected:
  // A spin is out or rolling, or free games are queued or playing.
  bool Busy() const override;
  void Click() override;
};

}  // namespace cabinet
