/*
 * Reads component names, text, rectangles, single properties and whole subtrees off live objects.
 * Text is handled as a pair, what is drawn plus a Unicode reading when there is one, and the plain
 * getters, the property lookup, the dump and the path callbacks share the helpers that build this
 * pair. CurrentWorld bundles the readers with the scene roots into the PathWorld that path
 * evaluation and Dump work on.
 */
#include "shell/driver/readout.h"

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <typeinfo>

#include "burmese/converter.h"
#include "burmese/display.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "shell/design_space.h"

namespace shell::driver {

using nlohmann::json;

std::string ComponentName(const engine::Component& component) {
  // typeid on a reference gives the object's actual class, so a derived component reports its own
  // name. __cxa_demangle returns a malloc'ed buffer, which is freed once name holds a copy. On
  // failure the mangled name is used.
  const char* mangled = typeid(component).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  // Cuts at the last "::", so classes of the same name in different namespaces cannot be told
  // apart.
  size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::vector<std::string> ComponentNames(const engine::GameObject& object) {
  std::vector<std::string> names;
  if (object.rectTransform()) names.push_back("RectTransform");
  for (const auto& c : object.components()) names.push_back(ComponentName(*c));
  return names;
}

namespace {

// The field whose value a text element shows: on the element's own object or its parent's.
const engine::InputField* FieldShowing(const engine::Text& text) {
  const engine::GameObject* g = text.gameObject();
  const engine::GameObject* holders[] = {g, g ? g->parent() : nullptr};
  for (const engine::GameObject* o : holders) {
    if (!o) continue;
    // The field must point to this very text as its textComponent. Another label that merely sits
    // on or under the field does not count.
    if (auto* f = o->GetComponent<engine::InputField>(); f && f->textComponent.get() == &text) return f;
  }
  return nullptr;
}

// Typed text as the field draws it, and the typed text as its reading.
ShownText TypedShown(const std::string& typed) {
  if (!burmese::ContainsMyanmar(typed)) return {typed, std::nullopt};
  return {burmese::Display(typed), typed};
}

// Decides which encoding a label's Burmese is in. With isBurmese set the string is already Zawgyi,
// so it is shown as it stands and converted back for the reading. Without it, the text element of
// an input field goes through TypedShown as Unicode, and another label gives its raw text with no
// reading.
ShownText LabelShown(const engine::Text& t) {
  if (!burmese::ContainsMyanmar(t.text)) return {t.text, std::nullopt};
  if (!t.isBurmese) {
    if (FieldShowing(t)) return TypedShown(t.text);
    return {t.text, std::nullopt};
  }
  try {
    return {t.text, burmese::Converter::ZG2Uni(t.text)};
  } catch (const std::exception&) {
    return {t.text, std::nullopt};  // not valid UTF-8: no reading to offer
  }
}

}  // namespace

std::optional<ShownText> OwnShownText(const engine::GameObject& object) {
  // The first component found decides: a text element, then an input field, then a dropdown. A
  // dropdown without a caption element falls back to the selected option, and a value outside the
  // options gives no text.
  if (auto* t = object.GetComponent<engine::Text>()) return LabelShown(*t);
  if (auto* f = object.GetComponent<engine::InputField>()) return TypedShown(f->displayText());
  if (auto* d = object.GetComponent<engine::Dropdown>()) {
    if (auto* caption = d->captionText.get()) return LabelShown(*caption);
    if (d->value() >= 0 && d->value() < static_cast<int>(d->options.size()))
      return ShownText{d->options[d->value()].text, std::nullopt};
  }
  return std::nullopt;
}

std::optional<ShownText> VisibleShownText(const engine::GameObject& object) {
  if (auto own = OwnShownText(object)) return own;
  // Only text elements are looked for below the object, so a nested input field or dropdown counts
  // just through a Text it contains.
  if (auto* t = object.GetComponentInChildren<engine::Text>(false)) return LabelShown(*t);
  return std::nullopt;
}

std::optional<std::string> OwnText(const engine::GameObject& object) {
  if (auto shown = OwnShownText(object)) return std::move(shown->text);
  return std::nullopt;
}

std::optional<std::string> VisibleText(const engine::GameObject& object) {
  if (auto shown = VisibleShownText(object)) return std::move(shown->text);
  return std::nullopt;
}

// There are two overloads because ordered_json and json are distinct types. The reading goes under
// the fixed member "unicode" whatever the key, so a second shown text in the same object would
// overwrite it.
void PutShownText(nlohmann::ordered_json& into, const char* key, const ShownText& shown) {
  into[key] = shown.text;
  if (shown.unicode) into["unicode"] = *shown.unicode;
}

void PutShownText(json& into, const char* key, const ShownText& shown) {
  into[key] = shown.text;
  if (shown.unicode) into["unicode"] = *shown.unicode;
}

// Holds raw pointers to the roots as they are at this moment. Roots added later are missing from
// it, and it must not be used once one of them is gone.
PathWorld CurrentWorld(bool includeInactive) {
  PathWorld world;
  for (engine::Scene* scene :
       {&engine::SceneManager::activeScene(), &engine::SceneManager::persistentScene()}) {
    for (const auto& root : scene->roots()) world.roots.push_back(root.get());
  }
  world.text = [](const engine::GameObject& g) { return OwnText(g); };
  world.reading = [](const engine::GameObject& g) -> std::optional<std::string> {
    auto shown = OwnShownText(g);
    return shown ? shown->unicode : std::nullopt;
  };
  world.displayForm = [](std::string_view unicode) { return burmese::Display(unicode); };
  world.componentNames = [](const engine::GameObject& g) { return ComponentNames(g); };
  world.includeInactive = includeInactive;
  return world;
}

std::optional<engine::Rect> FrameRect(const engine::GameObject& object, int frameW, int frameH) {
  const engine::RectTransform* rt = object.rectTransform();
  if (!rt) return std::nullopt;
  engine::Rect w = rt->WorldRect();
  // The rectangle's y is its lower edge, while the frame's origin is top left, so the corner to
  // convert lies at y + height: a rectangle at y 100 that is 50 high passes 150.
  engine::Vector2 topLeft = FrameFromWorld({w.x, w.y + w.height}, frameW, frameH);
  return engine::Rect{topLeft.x, topLeft.y, w.width, w.height};
}

namespace {

// Each inner pair starts with a string, which makes nlohmann::json build an object. The plain
// numbers in ColorJson become an array instead.
json RectJson(const engine::Rect& r) {
  return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

json ColorJson(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }

// Tries the class casts in turn. A block without the wanted name falls through, so a component
// that passes several casts can still answer from a later block. An empty optional means there is
// no such property, whereas JSON null means it exists but holds nothing, as for an Image without a
// sprite.
std::optional<json> ReadComponent(const engine::Component& c, const std::string& p) {
  if (auto* b = dynamic_cast<const engine::Behaviour*>(&c); b && p == "enabled") return b->enabled();
  if (auto* s = dynamic_cast<const engine::Slider*>(&c)) {
    if (p == "value") return s->value();
    if (p == "minValue") return s->minValue();
    if (p == "maxValue") return s->maxValue();
    if (p == "normalizedValue") return s->normalizedValue();
    if (p == "wholeNumbers") return s->wholeNumbers();
  }
  if (auto* t = dynamic_cast<const engine::Toggle*>(&c)) {
    // Taking "value" as well lets sliders, toggles and dropdowns answer to the same name.
    if (p == "isOn" || p == "value") return t->isOn();
  }
  if (auto* d = dynamic_cast<const engine::Dropdown*>(&c)) {
    if (p == "value") return d->value();
    if (p == "expanded") return d->expanded();
    if (p == "options") {
      // Starting from an explicit array makes an empty option list read as [] and not as null.
      json list = json::array();
      for (const auto& o : d->options) list.push_back(o.text);
      return list;
    }
  }
  if (auto* f = dynamic_cast<const engine::InputField*>(&c)) {
    // Always what the screen shows: a password field answers with its mask.
    if (p == "text") return TypedShown(f->displayText()).text;
    if (p == "caretPosition") return f->caretPosition();
    if (p == "isFocused") return f->isFocused();
    if (p == "characterLimit") return f->characterLimit;
    if (p == "readOnly") return f->readOnly;
  }
  if (auto* s = dynamic_cast<const engine::Selectable*>(&c)) {
    if (p == "interactable") return s->IsInteractable();
  }
  if (auto* t = dynamic_cast<const engine::Text*>(&c)) {
    if (p == "text") return LabelShown(*t).text;
    if (p == "fontSize") return t->fontSize;
    if (p == "color") return ColorJson(t->color);
    if (p == "isBurmese") return t->isBurmese;
  }
  if (auto* i = dynamic_cast<const engine::Image*>(&c)) {
    if (p == "sprite") return i->sprite ? json(i->sprite->name) : json(nullptr);
    if (p == "color") return ColorJson(i->color);
    if (p == "fillAmount") return i->fillAmount;
  }
  if (auto* s = dynamic_cast<const engine::ScrollRect*>(&c)) {
    if (p == "verticalNormalizedPosition") return s->verticalNormalizedPosition();
    if (p == "horizontalNormalizedPosition") return s->horizontalNormalizedPosition();
  }
  if (auto* a = dynamic_cast<const engine::AudioSource*>(&c)) {
    if (p == "isPlaying") return a->isPlaying();
    if (p == "volume") return a->volume();
    if (p == "mute") return a->mute();
    if (p == "clip") return a->clip ? json(a->clip->name) : json(nullptr);
  }
  return std::nullopt;
}

}  // namespace

// Splits at the first dot: "Slider.value" asks only components named Slider. A bare name is tried
// on the object, then on its transform, then on its components in order, and the first answer
// wins, so "name" is the object's own name whatever its components offer.
std::variant<json, std::string> GetProperty(const engine::GameObject& g,
                                            const std::string& property, int frameW, int frameH) {
  std::string component, name = property;
  if (size_t dot = property.find('.'); dot != std::string::npos) {
    component = property.substr(0, dot);
    name = property.substr(dot + 1);
  }
  if (component.empty() || component == "GameObject") {
    // The json(...) wrapper matters: a plain std::string would select the variant's error
    // alternative.
    if (name == "name") return json(g.name);
    if (name == "tag") return json(g.tag);
    if (name == "active") return json(g.activeInHierarchy());
    if (name == "activeSelf") return json(g.activeSelf());
    if (name == "components") return json(ComponentNames(g));
    if (name == "childCount") return json(g.childCount());
    if (name == "rect") {
      if (auto r = FrameRect(g, frameW, frameH)) return RectJson(*r);
    }
  }
  if (component.empty() || component == "RectTransform" || component == "Transform") {
    const engine::Transform& t = g.transform();
    if (name == "localScale") return json{t.localScale.x, t.localScale.y, t.localScale.z};
    if (name == "rotation") return json(t.worldRotationZ());
    if (auto* rt = g.rectTransform()) {
      if (name == "anchoredPosition") return json{rt->anchoredPosition.x, rt->anchoredPosition.y};
      if (name == "sizeDelta") return json{rt->sizeDelta.x, rt->sizeDelta.y};
    }
  }
  for (const auto& c : g.components()) {
    if (!component.empty() && ComponentName(*c) != component) continue;
    if (auto v = ReadComponent(*c, name)) return *v;
  }
  // Reached when no component answered "text" itself, so a button gives the label below it and a
  // dropdown its caption. The qualified "Button.text" has no such fallback.
  if (component.empty() && name == "text") {
    if (auto text = VisibleText(g)) return json(*text);
  }
  std::string message = "\"" + g.name + "\" has no property \"" + property + "\"; components:";
  for (const std::string& n : ComponentNames(g)) message += " " + n;
  return message;
}

// Each level passes depth - 1 down and only exactly 0 stops the descent, so a negative depth moves
// away from 0 and reaches every level.
json Dump(const engine::GameObject& g, const PathWorld& world, int frameW, int frameH, int depth) {
  json node = {{"name", g.name}, {"path", PathOf(g, world)}, {"active", g.activeInHierarchy()},
               {"components", ComponentNames(g)}};
  if (!g.tag.empty()) node["tag"] = g.tag;
  if (auto text = OwnShownText(g)) PutShownText(node, "text", *text);
  if (auto r = FrameRect(g, frameW, frameH)) node["rect"] = RectJson(*r);
  json children = json::array();
  int hidden = 0;
  for (const auto& child : g.children()) {
    // Tests activeSelf because every child of an inactive object is inactive in the hierarchy, and
    // dumping such an object directly would then show none of them.
    if (!world.includeInactive && !child->activeSelf()) {
      ++hidden;
      continue;
    }
    if (depth != 0) children.push_back(Dump(*child, world, frameW, frameH, depth - 1));
  }
  if (!children.empty()) node["children"] = std::move(children);
  // What a dump leaves out is counted, so a reader knows there is more to ask for.
  if (depth == 0 && g.childCount() - hidden > 0) node["childCount"] = g.childCount() - hidden;
  // With five children, two of them inactive and left out, depth 0 gives childCount 3 and
  // inactiveChildren 2.
  if (hidden > 0) node["inactiveChildren"] = hidden;
  return node;
}

}  // namespace shell::driver
