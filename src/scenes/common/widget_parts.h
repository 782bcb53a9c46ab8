#pragma once
// Scene parts that put the shared widgets on a screen: the scene audio (one starter for the
// whole run; a later screen's copy removes itself), button clicks, the eye button of a password
// field and the on/off switch.
#include <string>

#include "engine/game_object.h"
#include "engine/ui.h"

namespace platform {
class SettingsStore;
}
namespace widgets {
class ToggleSwitch;
}

namespace scenes {

// The game screens play their own music; the background track stops there.
inline constexpr const char* kScenesWithOwnMusic[] = {"Buffalo", "WhiteBuffalo"};

// The scene-audio holder with the synthesised background track and click.
void AddSceneAudio(platform::SettingsStore* settings);

// Every button below `root` (inactive ones too) plays the click when pressed.
void AddButtonClicks(engine::GameObject* root);

// An eye button at the right end of the field that shows or hides the password.
void AddPasswordToggle(engine::InputField* field, const std::string& name);

// One of the loading messages, drawn anew each time the cover shows, under its loading bar.
void AddLoadingMessage(engine::GameObject* cover);

// An on/off switch: a track with a sliding knob, clicked as a whole.
widgets::ToggleSwitch* MakeToggleSwitch(const std::string& name, engine::GameObject* parent,
                                        engine::Vector2 position, bool on);

}  // namespace scenes
