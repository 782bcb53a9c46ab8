#pragma once
// The two buttons that reach the provider-game launcher: a seat of the gate scene's room
// chooser shows the loaded game (GameLauncher); a direct-launch button starts a configured game
// (GameClicker).
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/ui/button.h"

namespace lobby {

class GameLauncher : public engine::Behaviour {
 public:
  engine::Button* button = nullptr;  // its own object's button when none is given

 protected:
  void Start() override;
  void RemapReferences(const engine::CloneMap& map) override { button = map.Remap(button); }
};

class GameClicker : public engine::Behaviour {
 public:
  engine::Button* button = nullptr;  // its own object's button when none is given
  std::string game_code;
  std::string gameType;
  std::int32_t productCode = 0;
  std::string provider;

 protected:
  void Start() override;
  void RemapReferences(const engine::CloneMap& map) override { button = map.Remap(button); }
};

}  // namespace lobby
