#pragma once
// The lobby's presentation layer: the fixed label sets on its captions and panels, the scene
// audio and button clicks, the scrolling announcement line and the back key's quit panel.
#include <functional>

#include "engine/game_object.h"
#include "session/services.h"

namespace lobby {
class Login;
}

namespace scenes {

// Called last, once every caption and pop-up of the lobby exists.
void DressLobby(lobby::Login* login, const session::Services& services, engine::GameObject* canvas,
                std::function<bool()> backKeyDown);

}  // namespace scenes
