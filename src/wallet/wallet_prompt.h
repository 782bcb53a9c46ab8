#pragma once
// How the wallet screens fill their message panels: fixed Burmese texts go through the display
// conversion; texts of the HTTP client and exception messages are shown as they are, in the
// plain font.
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/ui.h"

namespace wallet {

void ShowBurmese(const engine::Weak<engine::GameObject>& panel,
                 const engine::Weak<engine::Text>& text, std::string_view message);
void ShowPlain(const engine::Weak<engine::GameObject>& panel,
               const engine::Weak<engine::Text>& text, std::string message);

// A plain text into a label (numbers, stored values).
void SetPlain(const engine::Weak<engine::Text>& text, std::string value);

}  // namespace wallet
