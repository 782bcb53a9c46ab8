/*
 * Puts the translatable captions and the press effect onto a Buffalo screen that is already built.
 * Labels are found by object name and bound to a caption set, which gets its settings first; the
 * set then serves to look up the two captions that are resized. A caption that is not found is
 * passed over.
 */
#include "scenes/buffalo/buffalo_labels.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "burmese/label_set.h"
#include "engine/ui.h"
#include "widgets/ui_button_scale_effect.h"

namespace scenes {
namespace {

// Captioned buttons name their label "Text", so `parent` picks the right one; it is compared with
// the direct parent, not with higher ancestors. The first match wins, and no match gives null.
engine::Text* Named(engine::GameObject* root, std::string_view name, std::string_view parent = {}) {
  for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(true)) {
    engine::GameObject* object = text->gameObject();
    if (object->name != name) continue;
    if (parent.empty() || (object->parent() && object->parent()->name == parent)) return text;
  }
  return nullptr;
}

}  // namespace

void DressBuffaloScreen(engine::GameObject* root, const platform::SettingsStore* settings) {
  auto* set = root->AddComponent<burmese::BuffaloBurmese>();
  set->settings = settings;
  struct Caption {
    const char* element;
    const char* name;
    const char* parent;
  };
  const Caption captions[] = {
      {"totalbet", "BotBetCaption", ""},
      {"TotalWin", "BotWinCaption", ""},
      {"Spin", "Text", "SpinIcon"},
      {"StopnormalSpin", "Text", "StopSpinIcon"},
      {"ErrorBarText", "ReconnectMessage", ""},
      {"ConfirmQuitError", "Text", "Reconnect"},
  };
  for (const Caption& c : captions)
    if (engine::Text* text = Named(root, c.name, c.parent)) set->Bind(c.element, text);
  // The Burmese bet and win captions are longer than the English ones: one line, a little
  // smaller, wide enough.
  for (const char* field : {"totalbet", "TotalWin"}) {
    if (engine::Text* text = set->Element(field)) {
      auto* rect = text->gameObject()->rectTransform();
      // Widens but never narrows: a 200 or 260 wide caption becomes 320, a wider one keeps its
      // width.
      rect->sizeDelta.x = std::max(rect->sizeDelta.x, 320.0f);
      text->fontSize = std::min(text->fontSize, 24);
      text->wrap = false;
    }
  }
  // The maximum-bet button says "Highest" over "Bet" in two lines.
  if (engine::Text* max = Named(root, "Text", "HighestBetIcon")) {
    engine::GameObject* button = max->gameObject()->parent();
    const engine::Vector2 size = button->rectTransform()->sizeDelta;
    for (const auto& [element, y] :
         {std::pair{"HighestBetTop", 0.22f}, std::pair{"HighestBetBot", -0.22f}}) {
      engine::GameObject* object = engine::GameObject::CreateUI(element, button);
      // On a 100 high button the lines sit 22 above and below the middle, each 50 high.
      object->rectTransform()->anchoredPosition = {0, size.y * y};
      object->rectTransform()->sizeDelta = {size.x, size.y / 2};
      auto* line = object->AddComponent<engine::Text>();
      line->fontSize = 24;
      line->color = max->color;
      set->Bind(element, line);
    }
    // Emptied but not removed, as the two new lines replace its text.
    max->text.clear();
  }
  for (engine::Button* button : root->GetComponentsInChildren<engine::Button>(true))
    button->gameObject()->AddComponent<widgets::UIButtonScaleEffect>();
}

}  // namespace scenes
