#pragma once
// BackButtons: the platform back key opens the quit panel; AppQuit ends the application.
// SingleEventSystem: one input dispatcher kept across screens; a later one removes itself.
#include <functional>

#include "engine/component.h"
#include "engine/game_object.h"

namespace widgets {

class BackButtons : public engine::Behaviour {
 public:
  engine::Weak<engine::GameObject> QuitPanel;
  // Whether the back key went down this frame (the shell's input).
  std::function<bool()> backKeyDown;

  void AppQuit();

 protected:
  void Update() override;
};

class SingleEventSystem : public engine::Behaviour {
 protected:
  void Awake() override;
};

}  // namespace widgets
