#pragma once
// The room-choice screen's launch request: asks the operator for the game-server credentials
// and stores them for the game screen, then lets the player enter the game.
#include <cstdint>
#include <string>

#include "engine/game_object.h"
#include "platform/http/http.h"
#include "platform/settings/settings_store.h"

namespace buffalo {

class BuffaloRoom : public engine::Behaviour {
 public:
  int32_t WhichRoom = 0;                          // 0 and 1 launch; only 0 enters "Buffalo"
  // The game the launch asks for; empty: GlobalValueManager's BuffaloRoom.
  std::string gameCode;
  engine::GameObject* Connectingpanel = nullptr;  // the "connecting" overlay
  platform::SettingsStore* settings = nullptr;
  platform::HttpClient* http = nullptr;

  void Buffalo();
  void MainMenu();
  void MainMenuFromBuffalo();

 protected:
  void OnEnable() override;
  void RemapReferences(const engine::CloneMap& map) override {
    Connectingpanel = map.Remap(Connectingpanel);
  }

 private:
  engine::Routine Launch();
};

}  // namespace buffalo
