#pragma once
// The Buffalo screen's win and free-game objects: the big, super and mega win panels, the
// free-game intro panels, bar and summary, the balance icon and the highlighted main/gold and
// bet group buttons, wired to the controller.
#include "engine/game_object.h"

namespace buffalo {
class BuffaloEverything;
}

namespace scenes {

// Adds them under `root`, the screen's root object, on top of what is already there. Expects the
// bars and the bet group list built before it ("TopBar", "BottomBar", "ChooseAmountList").
void BuildWinPanels(engine::GameObject* root, buffalo::BuffaloEverything* game);

}  // namespace scenes
