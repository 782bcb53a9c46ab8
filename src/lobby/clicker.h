#pragma once
// Clicker: what a catalog tile launches. Pressing the tile records the game in
// GlobalValueManager, parks the catalog and opens the "gate" scene.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui.h"

namespace lobby {

inline constexpr const char* kGateScene = "gate";

class Clicker : public engine::Behaviour {
 public:
  engine::Weak<engine::Button> button;
  std::string gameCode;
  std::string gameType;
  std::int32_t productCode = 0;
  std::string provider;
  float roomChance = 0.1f;
  engine::SpritePtr productSprite;  // the tile's picture once it has loaded

  void OnClick();

 protected:
  void Start() override;
};

}  // namespace lobby
