/*
 * Builds the basic UI pieces that scene builders assemble into screens. The positioned helpers go
 * through Ui, which creates the object under its parent and sets offset and size, and then add
 * their components to it. FullScreen stretches its object instead, and serves as the backdrop of a
 * pop-up. Each helper returns what it made, so the builder can add captions, text or further
 * wiring afterwards.
 */
#include "scenes/common/scene_parts.h"

#include <utility>

#include "art/library.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

engine::SpritePtr Art(std::string_view name) {
  return art::Library::Instance().Sprite(name);
}

GameObject* Ui(const std::string& name, GameObject* parent, Vector2 position, Vector2 size) {
  GameObject* object = GameObject::CreateUI(name, parent);
  engine::RectTransform* rect = object->rectTransform();
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return object;
}

// The anchors sit on the parent's opposite corners, so sizeDelta counts as a difference from the
// parent's size. Zero therefore means exactly as large as the parent, and the object follows when
// the parent resizes.
GameObject* FullScreen(const std::string& name, GameObject* parent) {
  GameObject* object = GameObject::CreateUI(name, parent);
  engine::RectTransform* rect = object->rectTransform();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
  return object;
}

engine::Image* AddImage(GameObject* object, engine::SpritePtr sprite, Color color) {
  auto* image = object->AddComponent<engine::Image>();
  image->sprite = std::move(sprite);
  image->color = color;
  return image;
}

engine::Text* Label(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                    int fontSize, Color color, std::string text) {
  auto* label = Ui(name, parent, position, size)->AddComponent<engine::Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->color = color;
  return label;
}

GameObject* PlainButton(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                        std::string_view sprite, std::function<void()> onClick) {
  GameObject* object = Ui(name, parent, position, size);
  AddImage(object, Art(sprite));
  object->AddComponent<engine::Button>()->onClick.AddListener(std::move(onClick));
  return object;
}

// Both texts are 30 units narrower than the box and centred in it: the default 560 gives 530, a
// margin of 15 on each side. `placeholderName` only names the hint object; the hint's text starts
// empty and can be set through the field's placeholder.
engine::InputField* InputBox(const std::string& name, GameObject* parent, Vector2 position,
                             const std::string& placeholderName, engine::ContentType type,
                             Vector2 size) {
  constexpr Color kInk{0.12f, 0.08f, 0.05f, 1};
  GameObject* object = Ui(name, parent, position, size);
  AddImage(object, nullptr, Color::White());
  auto* field = object->AddComponent<engine::InputField>();
  field->contentType = type;
  auto* typed = Label("Text", object, {0, 0}, {size.x - 30, size.y}, 30, kInk);
  typed->alignment = engine::TextAnchor::MiddleLeft;
  typed->wrap = false;
  auto* hint =
      Label(placeholderName, object, {0, 0}, {size.x - 30, size.y}, 26, {0.45f, 0.45f, 0.45f, 1});
  hint->alignment = engine::TextAnchor::MiddleLeft;
  field->textComponent = typed;
  field->placeholder = hint;
  return field;
}

// The window is a child of the backdrop, so hiding the backdrop hides both.
PopUp MakePopUpPair(const std::string& backdropName, const std::string& windowName,
                    GameObject* canvas, Vector2 windowSize) {
  GameObject* backdrop = FullScreen(backdropName, canvas);
  AddImage(backdrop, nullptr, kBackdrop);
  GameObject* window = Ui(windowName, backdrop, {0, 0}, windowSize);
  AddImage(window, Art("panel_popup"));
  return {backdrop, window};
}

// The percent text hangs on the cover, not on the bar. The bar's lower edge is at -330 and the
// text's upper edge at -350, which leaves a gap of 20.
LoadingBar MakeLoadingBar(GameObject* cover, const std::string& percentName) {
  GameObject* bar = Ui("LoadingBar", cover, {0, -300}, {1200, 60});
  auto* slider = bar->AddComponent<engine::Slider>();
  slider->interactable = false;
  auto* percent = Label(percentName, cover, {0, -380}, {300, 60}, 36, Color::White(), "0%");
  return {slider, percent};
}

}  // namespace scenes
