#pragma once
// Setters the screens' controllers use on elements the scene may have left out: a missing
// element (an empty reference) is skipped, so a trimmed scene still runs.
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace lobby {

void SetActive(const engine::Weak<engine::GameObject>& object, bool active);

// Whether the object is there and itself active (its parents aside).
bool IsActive(const engine::Weak<engine::GameObject>& object);

void SetText(const engine::Weak<engine::Text>& text, std::string value);

// A Burmese text, put through the display conversion and drawn with the Burmese font.
void SetBurmese(const engine::Weak<engine::Text>& text, std::string_view value);

}  // namespace lobby

namespace lobby {

// The first object named `name` below `root` (depth first, inactive ones too), or null.
engine::GameObject* FindDescendant(const engine::GameObject* root, std::string_view name);

}  // namespace lobby
