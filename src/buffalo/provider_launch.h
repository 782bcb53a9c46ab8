#pragma once
// Where the gate scene hands over to the provider game launcher: the launch when the gate
// opens, and the seat buttons that show the loaded game.
#include "engine/game_object.h"

namespace buffalo {

// Starts the launch of the game chosen in the lobby (GlobalValueManager's gameCode, gameType,
// productCode, provider, platform "WEB") and logs the five values.
void LaunchSelectedProviderGame();

// Makes a seat of the gate's carousel show the launched game when pressed.
void AttachGameLauncher(engine::GameObject* seat);

}  // namespace buffalo
