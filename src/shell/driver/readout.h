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

// The object's own text as the screen shows it: a text element's, an input field's (masked for
// passwords; Burmese in its display form, as it is drawn), or a dropdown's caption. Burmese
// labels hold Zawgyi, the bytes the interface font draws.
std::optional<std::string> OwnText(const engine::GameObject& object);
// OwnText, else the first active text below it (a button's label).
std::optional<std::string> VisibleText(const engine::GameObject& object);

// A shown text and, when it holds Burmese, its Unicode reading for people and scripts.
struct ShownText {
  std::string text;
  std::optional<std::string> unicode;
};
std::optional<ShownText> OwnShownText(const engine::GameObject& object);
std::optional<ShownText> VisibleShownText(const engine::GameObject& object);
// Adds "unicode" beside a shown text's member `key` of a reply or dump node.
void PutShownText(nlohmann::ordered_json& into, const char* key, const ShownText& shown);
void PutShownText(nlohmann::json& into, const char* key, const ShownText& shown);

// The world the path evaluator sees: the active scene's roots, then the persistent ones.
PathWorld CurrentWorld(bool includeInactive);

// Frame-pixel rectangle (origin top left) of an object with a rect transform.
std::optional<engine::Rect> FrameRect(const engine::GameObject& object, int frameW, int frameH);

// A property value, or an error text naming the properties the object has.
std::variant<nlohmann::json, std::string> GetProperty(const engine::GameObject& object,
                                                      const std::string& property, int frameW,
                                                      int frameH);

// A subtree as JSON, `depth` levels of children deep (negative: all). Inactive children are
// left out unless the world includes them.
nlohmann::json Dump(const engine::GameObject& object, const PathWorld& world, int frameW,
                    int frameH, int depth = -1);

}  // namespace shell::driver
