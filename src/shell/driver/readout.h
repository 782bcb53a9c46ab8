#pragma once
// What the driver can read off an object: its components' type names, its text, its frame
// rectangle, named properties ("value", "Slider.value", "Image.sprite", …) and a JSON dump of
// a subtree.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"
#include "shell/driver/path.h"

namespace engine {
class GameObject;
class Component;
}  // namespace engine

namespace shell::driver {

// "Button" for engine::Button; unqualified, as people write them in paths.
std::string ComponentName(const engine::Component& component);
std::vector<std::string> ComponentNames(const engine::GameObject& object);

// The object's own text: a text element's, or an input field's as shown (masked for
// passwords), or a dropdown's caption.
std::optional<std::string> OwnText(const engine::GameObject& object);
// OwnText, else the first active text below it (a button's label).
std::optional<std::string> VisibleText(const engine::GameObject& object);

// The world the path evaluator sees: the active scene's roots, then the persistent ones.
PathWorld CurrentWorld(bool includeInactive);

// Frame-pixel rectangle (origin top left) of an object with a rect transform.
std::optional<engine::Rect> FrameRect(const engine::GameObject& object, int frameW, int frameH);

// A property value, or an error text naming the properties the object has.
std::variant<nlohmann::json, std::string> GetProperty(const engine::GameObject& object,
                                                      const std::string& property, int frameW,
                                                      int frameH);

nlohmann::json Dump(const engine::GameObject& object, const PathWorld& world, int frameW,
                    int frameH);

}  // namespace shell::driver
