#pragma once
// Routes design-space input to the engine: pointer events through the engine's hit test to the
// topmost interactable element, text and editing keys into the focused input field, taps on
// an open dropdown's list to its options, the wheel to the scroll view under the pointer, and
// Escape / Android back to the platform back key. SDL input and the automation driver both
// come through here, so a script exercises exactly what a player's fingers do.
#include "engine/object.h"
#include "engine/pointer_input.h"
#include "shell/input_event.h"

namespace engine {
class GameObject;
}

namespace shell {

class InputRouter {
 public:
  // Positions in the event are frame pixels of a frameW x frameH frame.
  void Handle(const InputEvent& event, int frameW, int frameH);
  // Called at the start of each frame's input: the back key counts for one frame.
  void BeginFrame() { backPressed_ = false; }
  bool backPressed() const { return backPressed_; }
  bool quitRequested() const { return quit_; }
  // What the last pointer press landed on (null: nothing interactive), for driver replies.
  engine::GameObject* lastPressTarget() const { return lastPress_.get(); }

 private:
  bool HandleDropdownList(engine::Vector2 frame, int frameW, int frameH);
  void HandleKey(Key key);

  engine::PointerInput pointer_;
  engine::Weak<engine::GameObject> lastPress_;
  engine::Vector2 lastWorld_;
  bool backPressed_ = false;
  bool quit_ = false;
};

}  // namespace shell
