#pragma once
// Opens the cabinet once the game server's credentials are fresh: the room launch request
// stores them, then the cabinet's controllers come alive. Without an HTTP client (tests, or a
// caller that stored them already) the cabinet starts at once.
#include "engine/game_object.h"
#include "platform/http/http.h"
#include "platform/settings/settings_store.h"

namespace cabinet {

class GameCredentials : public engine::Behaviour {
 public:
  engine::GameObject* cabinet = nullptr;          // inactive until the credentials are stored
  engine::GameObject* Connectingpanel = nullptr;  // shown while they are requested
  platform::HttpClient* http = nullptr;
  platform::SettingsStore* settings = nullptr;

 protected:
  void Start() override;

 private:
  engine::Routine Launch();
  void Open();
};

}  // namespace cabinet
