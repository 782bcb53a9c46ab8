#pragma once
// A stand-in "MainMenu1" until the lobby screen exists: it shows that the player arrived and
// offers the way back to "Login".
#include "engine/scene.h"

namespace scenes {

void BuildMainMenuPlaceholderScene(engine::Scene& scene);

// Registers the builder under "MainMenu1".
void RegisterMainMenuPlaceholderScene();

}  // namespace scenes
