#pragma once
// The main/gold balance buttons: one of the group shows the selected sprite. Only sprites change
// here; the buttons' bound operations do the work.
#include <vector>

#include "engine/game_object.h"
#include "engine/sprite.h"
#include "engine/ui/image.h"

namespace buffalo {

class GoldMoneySelector : public engine::Behaviour {
 public:
  // Every live selector, in the order they were created; a selector joins when it is created,
  // so a click reaches the members whose objects have not been active yet.
  static std::vector<GoldMoneySelector*> allButtons;

  GoldMoneySelector() { allButtons.push_back(this); }
  GoldMoneySelector(const GoldMoneySelector& other);
  ~GoldMoneySelector() override { Leave(); }

  engine::SpritePtr whiteSprite;  // not selected
  engine::SpritePtr blackSprite;  // selected
  bool firstSelected = false;     // selected when the screen starts
  engine::Image* image = nullptr;

  // Bound to the button's click: this one selected, the others not.
  void OnClick();
  void SetBlack();

 protected:
  void Start() override;
  void OnDestroy() override { Leave(); }
  void RemapReferences(const engine::CloneMap& map) override { image = map.Remap(image); }

 private:
  void Leave();
};

}  // namespace buffalo
