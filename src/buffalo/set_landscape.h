#pragma once
// Forces landscape when its screen starts: either landscape side, never portrait.
#include "engine/game_object.h"

namespace buffalo {

class SetLandscape : public engine::Behaviour {
 protected:
  void Start() override;
};

}  // namespace buffalo
