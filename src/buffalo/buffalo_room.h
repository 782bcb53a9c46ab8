#pragma once
// The room-choice screen's launch request: asks the operator for the game-server credentials
// and stores them for the game screen, then lets the player enter the game.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/game_object.h"
#include "platform/http/http.h"
#include "platform/settings/settings_store.h"

namespace buffalo {

// The room launch request: asks the operator for the game-server credentials and stores them
// as "UserId", "Sign" and "Time". `gameCode` names the game (empty: GlobalValueManager's
// BuffaloRoom). `showOverlay` runs when the request starts, `onStored` once the credentials
// are saved; a failed launch calls neither again (there is no retry).
engine::Routine RequestGameCredentials(platform::HttpClient& http, platform::SettingsStore* settings,
                                       std::function<void()> showOverlay,
                                       std::function<void()> onStored, std::string gameCode = {});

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
