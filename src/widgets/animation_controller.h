#pragma once
// AnimationController: loops the lobby's menu animations (top, activity, withdraw, bind
// account) while its object is active: each plays, then rests five seconds, then plays again.
#include <array>
#include <string>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/routine.h"

namespace widgets {

class AnimationController : public engine::Behaviour {
 public:
  // An animator and the state ("clip") it plays.
  struct Loop {
    engine::Weak<engine::Animator> animator;
    std::string clip;
  };
  Loop top, activity, withdraw, bindAccount;
  float restSeconds = 5;

 protected:
  void OnEnable() override;
  void OnDisable() override { StopAllRoutines(); }

 private:
  engine::Routine Run(Loop loop);
};

}  // namespace widgets
