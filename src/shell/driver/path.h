#pragma once
// Object paths of the automation driver, in the XPath-like form hierarchy-based game test tools
// share:
//   /A/B        child steps from the scene roots      //B       any descendant named B
//   *           any name                               ..        the parent
//   [@name=v] [@text=v] [@tag=v] [@component=v]        attribute equals (v quoted or bare)
//   [contains(@text, v)]                               attribute contains
// A text value in Unicode Burmese also matches a label showing its display form.
//   [n]         the n-th match of the step so far, 0-based, -1 the last
// Only objects active in the hierarchy match unless the caller asks for inactive ones too.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {
class GameObject;
}

namespace shell::driver {

struct AttributeTest {
  std::string attribute;  // "name", "text", "tag", "component"
  std::string value;
  bool contains = false;  // contains(@a, v) rather than @a=v
};
struct IndexTest {
  int index = 0;
};
using Predicate = std::variant<AttributeTest, IndexTest>;

struct Step {
  enum class Axis { Child, Descendant, Parent, Self };
  Axis axis = Axis::Child;
  std::string name = "*";
  std::vector<Predicate> predicates;
};

struct Path {
  std::vector<Step> steps;
  std::string source;
};

struct PathError {
  std::string message;
};

// Parses a path; the error names the position and what was expected there.
std::variant<Path, PathError> ParsePath(std::string_view text);

// What the evaluator needs to know about objects beyond the tree itself.
struct PathWorld {
  std::vector<engine::GameObject*> roots;  // scene roots and persistent objects, in order
  // The object's visible text (a text element, or an input field's contents), if it has one.
  std::function<std::optional<std::string>(const engine::GameObject&)> text;
  // Where texts are shown in a display form (Burmese in Zawgyi): the Unicode reading of an
  // object's text, and the display form of a Unicode text. With them a predicate written in
  // Unicode Burmese matches the label that shows it.
  std::function<std::optional<std::string>(const engine::GameObject&)> reading;
  std::function<std::string(std::string_view)> displayForm;
  // Type names of the object's components ("Button", "Text", …).
  std::function<std::vector<std::string>(const engine::GameObject&)> componentNames;
  bool includeInactive = false;
};

// Every match in document order, without duplicates.
std::vector<engine::GameObject*> Evaluate(const Path& path, const PathWorld& world);

// The absolute path of an object by names, with an index where siblings share its name, so
// that it finds exactly this object again ("/Canvas/List/Item[2]" counts same-named siblings).
std::string PathOf(const engine::GameObject& object, const PathWorld& world);

}  // namespace shell::driver
