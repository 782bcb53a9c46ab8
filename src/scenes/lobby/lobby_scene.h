#pragma once
// The lobby scene ("MainMenu1"): balances, profile picture and name, VIP badge, announcement
// ticker with its copy button, update panel, bind-account and set-name prompts, the activity
// centre, one button per pop-up, the bonus boxes and piggy banks, the VIP panel, the game-list
// containers, the loading cover and the way back to "Login", in the 1920x1080 design space.
#include <functional>

#include "engine/scene.h"
#include "session/services.h"

namespace lobby {
class Login;
}

namespace scenes {

struct LobbySceneOptions {
  session::Services services;
  std::function<bool()> backKeyDown = {};  // the platform back key went down this frame
};

// Builds the lobby into `scene` and returns its controller.
lobby::Login* BuildLobbyScene(engine::Scene& scene, const LobbySceneOptions& options);

// Registers the builder under "MainMenu1", replacing any stand-in registered before.
void RegisterLobbyScene(LobbySceneOptions options);

}  // namespace scenes
