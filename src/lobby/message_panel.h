#pragma once
// A screen's message panel: showing a message activates the panel and writes the message,
// display-converted, into its one text element.
#include <string_view>

#include "engine/game_object.h"
#include "engine/ui.h"
#include "lobby/element_setters.h"
#include "session/rest_call.h"

namespace lobby {

inline void ShowMessagePanel(const engine::Weak<engine::GameObject>& panel,
                             const engine::Weak<engine::Text>& text, std::string_view message) {
  SetActive(panel, true);
  SetBurmese(text, message);
}

// The reactions a dialog with a loading cover and a message panel shares: the cover while the
// call runs, the shared steps' messages in the panel, and "something went wrong" for a
// transport failure. The dialog adds its own success steps.
inline session::RestReactions DialogReactions(const engine::Weak<engine::GameObject>& cover,
                                              const engine::Weak<engine::GameObject>& panel,
                                              const engine::Weak<engine::Text>& text) {
  session::RestReactions on;
  on.showOverlay = [cover] { SetActive(cover, true); };
  on.hideOverlay = [cover](session::RestOutcome) { SetActive(cover, false); };
  on.showError = [panel, text](std::string_view message) {
    ShowMessagePanel(panel, text, message);
  };
  on.onFailure = [panel, text](const platform::HttpResponse&) {
    ShowMessagePanel(panel, text, session::kSomethingWrongMessage);
  };
  return on;
}

}  // namespace lobby
