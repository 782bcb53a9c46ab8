#pragma once
// The lobby's catalog: the hot-slot and fishing lists with their tile templates, the way into
// the two Buffalo room screens, the provider bar and the providers panel.
#include "engine/game_object.h"
#include "session/services.h"

namespace lobby {
class Login;
}

namespace scenes {

// Lays the catalog out on the lobby `screen` (pop-ups go on `canvas`) and wires `login`.
void BuildCatalogPanels(lobby::Login* login, engine::GameObject* screen, engine::GameObject* canvas,
                        const session::Services& services);

}  // namespace scenes
