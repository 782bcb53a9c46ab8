#pragma once
// The pieces every scene builder lays out the same way: positioned and stretched UI objects,
// images, labels, plain buttons and the backdrop-and-window pair of a pop-up. Captions, close
// buttons and titles stay with each builder, since the screens dress them differently.
#include <functional>
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/ui.h"

namespace scenes {

inline constexpr engine::Color kBackdrop{0, 0, 0, 0.6f};
inline constexpr engine::Color kGold{1.0f, 0.82f, 0.25f, 1};
inline constexpr engine::Color kLight{0.96f, 0.93f, 0.86f, 1};  // text on the dark panels

// A sprite of the generated art library.
engine::SpritePtr Art(std::string_view name);

// A UI object at `position` (relative to the parent's centre) with the given size.
engine::GameObject* Ui(const std::string& name, engine::GameObject* parent,
                       engine::Vector2 position, engine::Vector2 size);

// A UI object stretched over the whole parent.
engine::GameObject* FullScreen(const std::string& name, engine::GameObject* parent);

engine::Image* AddImage(engine::GameObject* object, engine::SpritePtr sprite,
                        engine::Color color = engine::Color::White());

engine::Text* Label(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                    engine::Vector2 size, int fontSize, engine::Color color = kLight,
                    std::string text = {});

// A button drawn with `sprite` and bound to `onClick`, without a caption.
engine::GameObject* PlainButton(const std::string& name, engine::GameObject* parent,
                                engine::Vector2 position, engine::Vector2 size,
                                std::string_view sprite, std::function<void()> onClick);

// A white input field with its typed-text child "Text" and its hint child `placeholderName`.
engine::InputField* InputBox(const std::string& name, engine::GameObject* parent,
                             engine::Vector2 position, const std::string& placeholderName,
                             engine::ContentType type, engine::Vector2 size = {560, 80});

// A pop-up pair: the dimmed backdrop (shown and hidden) and the window inside it (scaled).
// Both are left active; the builder hides the backdrop once it has filled the window.
struct PopUp {
  engine::GameObject* backdrop;
  engine::GameObject* window;
};
PopUp MakePopUpPair(const std::string& backdropName, const std::string& windowName,
                    engine::GameObject* canvas, engine::Vector2 windowSize);

// The loading bar of a loading cover (not interactable; the opening sequence moves it) and its
// "NN%" text, named `percentName`, under it.
struct LoadingBar {
  engine::Slider* slider;
  engine::Text* percent;
};
LoadingBar MakeLoadingBar(engine::GameObject* cover, const std::string& percentName);

}  // namespace scenes
