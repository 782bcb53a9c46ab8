#pragma once
// What the game screens add around the reels: the landscape lock with its service pop-up and
// the way back to the rooms (BuffaloLandScape) in a pull-out drawer (ItemPuller), and the
// white-buffalo skin of the same screen.
#include "engine/game_object.h"
#include "scenes/buffalo/buffalo_scene.h"

namespace scenes {

inline constexpr const char* kWhiteBuffaloScene = "WhiteBuffalo";

// Adds the drawer and the service pop-up to a built game screen's root.
void AddGameScreenParts(engine::GameObject* root);

// Registers "WhiteBuffalo": the Buffalo screen in its white skin.
void RegisterWhiteBuffaloScene(BuffaloSceneServices services);

}  // namespace scenes
