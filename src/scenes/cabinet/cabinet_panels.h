#pragma once
// The cabinet's pop-ups and overlays: win tiers, free-game intro, bar and total, the error
// panel, the loading screen and the launch cover.
#include "engine/game_object.h"

namespace cabinet {
class WebSocketManager;
class SlotMachineController;
}  // namespace cabinet

namespace scenes {

void BuildCabinetPanels(engine::GameObject* root, cabinet::WebSocketManager* manager,
                        cabinet::SlotMachineController* slot);

// A button with a picture and a caption.
engine::GameObject* CabinetButton(const std::string& name, engine::GameObject* parent,
                                  engine::Vector2 position, engine::Vector2 size,
                                  std::string_view sprite, const std::string& caption,
                                  std::function<void()> onClick, int fontSize = 34);

}  // namespace scenes
