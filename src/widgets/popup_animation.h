#pragma once
// The one pop-up animation of the client's screens: opening shows the backdrop and scales the
// window from 0 to 1 with smoothstep easing; closing runs the same curve down to 0 and then
// hides the backdrop. Time is frame time, so a frame longer than the duration finishes at once.
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace widgets {

using PopUpObject = engine::Weak<engine::GameObject>;

// Pop-up scale for elapsed seconds of an opening that lasts `duration`: smoothstep of the
// clamped progress, exactly 1 once the duration has passed.
float PopUpScale(float elapsed, float duration);

// Ends with the content's scale exactly 1.
engine::Routine OpenPopUpAnimation(PopUpObject content, PopUpObject backdrop, float duration);

// Ends with the content's scale exactly 0 and the backdrop inactive (the content itself stays
// active inside it).
engine::Routine ClosePopUpAnimation(PopUpObject content, PopUpObject backdrop, float duration);

// Uniform scale of a pop-up's window.
void SetPopUpScale(const PopUpObject& content, float scale);

// The running animation of each pop-up of one screen, so that a new animation of a pop-up
// (reopening it, or closing it half open) stops the one still running first.
class PopUpAnimations {
 public:
  // Starts `animation` as a routine of `owner`, the screen that holds the pop-up `content`.
  void Run(engine::Behaviour& owner, const engine::GameObject* content, engine::Routine animation);
  bool IsAnimating(const engine::Behaviour& owner, const engine::GameObject* content) const;

 private:
  std::vector<std::pair<const engine::GameObject*, engine::RoutineHandle>> running_;
};

}  // namespace widgets
