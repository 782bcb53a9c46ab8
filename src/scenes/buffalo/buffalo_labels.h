#pragma once
// The Buffalo screen's fixed captions (BuffaloBurmese, by the "Language" setting) and the press
// effect of its buttons, put onto the objects the screen's builder made.
#include "engine/game_object.h"
#include "platform/settings/settings_store.h"

namespace scenes {

// Called last by the builder; captions the screen does not have are skipped.
void DressBuffaloScreen(engine::GameObject* root, const platform::SettingsStore* settings);

}  // namespace scenes
