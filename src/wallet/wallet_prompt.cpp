/*
 * Activates a message panel and then writes its label, either through the Burmese conversion or as
 * plain text.
 */
#include "wallet/wallet_prompt.h"

#include "lobby/element_setters.h"

namespace wallet {

void ShowBurmese(const engine::Weak<engine::GameObject>& panel,
                 const engine::Weak<engine::Text>& text, std::string_view message) {
  lobby::SetActive(panel, true);
  lobby::SetBurmese(text, message);
}

void ShowPlain(const engine::Weak<engine::GameObject>& panel,
               const engine::Weak<engine::Text>& text, std::string message) {
  lobby::SetActive(panel, true);
  SetPlain(text, std::move(message));
}

void SetPlain(const engine::Weak<engine::Text>& text, std::string value) {
  if (auto* t = text.get()) {
    t->text = std::move(value);
    // The same label may have held a Burmese text before, so the flag has to be cleared along with
    // the new text.
    t->isBurmese = false;
  }
}

}  // namespace wallet
