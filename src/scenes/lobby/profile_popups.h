#pragma once
// The lobby's profile pop-ups filled in: the profile panel with its account labels, copy
// buttons and device-only icon chooser; the picture, name and binding dialogs; and the settings
// pop-up's switches for music, click sounds and language.
#include "engine/game_object.h"
#include "session/services.h"

namespace lobby {
class Login;
class UserMenu;
}  // namespace lobby

namespace scenes {

// Called once the lobby's pop-ups, prompt and loading cover exist.
void BuildProfilePopUps(lobby::Login* login, lobby::UserMenu* menu,
                        const session::Services& services, engine::GameObject* canvas);

}  // namespace scenes
