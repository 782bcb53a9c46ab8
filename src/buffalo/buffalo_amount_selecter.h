#pragma once
// The bet group buttons: the last clicked one shows the selected sprite. Only sprites change
// here; the buttons' bound operations do the work.
#include <vector>

#include "engine/game_object.h"
#include "engine/sprite.h"
#include "engine/ui/image.h"

namespace buffalo {

class BuffaloAmountSelecter : public engine::Behaviour {
 public:
  // Every live bet group button, in the order they were created. A button joins when it is
  // created, not in Awake: the list starts hidden, and a click that moves the mark before it
  // first opens (the highest bet) must still reach every member.
  static std::vector<BuffaloAmountSelecter*> buffaloButtons;

  BuffaloAmountSelecter() { buffaloButtons.push_back(this); }
  BuffaloAmountSelecter(const BuffaloAmountSelecter& other);
  ~BuffaloAmountSelecter() override { Leave(); }

  engine::SpritePtr whiteSprite;  // not selected
  engine::SpritePtr blackSprite;  // selected
  engine::Image* image = nullptr;

  // Bound to the button's click: this one selected, the others not.
  void OnClick();

 protected:
  void OnDestroy() override { Leave(); }
  void RemapReferences(const engine::CloneMap& map) override { image = map.Remap(image); }

 private:
  void Leave();
};

}  // namespace buffalo
