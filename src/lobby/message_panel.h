#pragma once
// A screen's message panel: showing a message activates the panel and writes the message,
// display-converted, into its one text element.
#include <string_view>

#include "engine/game_object.h"
#include "engine/ui.h"
#include "lobby/element_setters.h"

namespace lobby {

inline void ShowMessagePanel(const engine::Weak<engine::GameObject>& panel,
                             const engine::Weak<engine::Text>& text, std::string_view message) {
  SetActive(panel, true);
  SetBurmese(text, message);
}

}  // namespace lobby
