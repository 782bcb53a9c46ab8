#include "wallet/bank_card_panel.h"

#include <algorithm>

#include "lobby/element_setters.h"
#include "lobby/lobby_login.h"
#include "lobby/user_menu.h"
#include "platform/settings/settings_store.h"
#include "session/settings_keys.h"
#include "wallet/wallet_prompt.h"
#include "wallet/wallet_texts.h"

namespace wallet {
namespace keys = session::keys;

void BankCardPanel::OnEnable() {
  if (!shownBefore_) {
    shownBefore_ = true;
    platform::SettingsStore* s = services.settings;
    if (auto* f = BankNameinputField.get()) f->SetText(s ? s->GetString(keys::BankName, "") : "");
    if (auto* f = PhoneNumberinputField.get())
      f->SetText(s ? s->GetString(keys::PhoneNumber, "") : "");
    if (auto* d = paymentDropdown.get()) d->SetValue(s ? s->GetInt(keys::PaymentMethodKey, 0) : 0);
    lobby::SetBurmese(errorText, texts::kDebitCardAdvice);
  }
  if (lobby::Login* login = lobby::Login::Instance(); login && login->isActiveAndEnabled()) {
    login->StartRoutine(login->UserData());
  }
}

void BankCardPanel::ConfirmBank() {
  auto* nameField = BankNameinputField.get();
  auto* phoneField = PhoneNumberinputField.get();
  const std::string name = nameField ? nameField->text() : std::string();
  const std::string phone = phoneField ? phoneField->text() : std::string();
  if (name.empty() && phone.empty()) {
    ShowBurmese(ErrorPrompt, ErrorText, texts::kEnterBankAccount);
    return;
  }
  if (platform::SettingsStore* s = services.settings) {
    s->SetString(keys::BankName, name);
    s->SetString(keys::PhoneNumber, phone);
    auto* dropdown = paymentDropdown.get();
    s->SetInt(keys::PaymentMethodKey, dropdown ? dropdown->value() : 0);
    s->Save();
  }
  lobby::UserMenu* menu = uM.get() ? uM.get() : lobby::UserMenu::Instance();
  if (menu) menu->CloseWithdrawlPopup2();
  SetPlain(BankAccount, name);
}

void BankIcons::Awake() {
  Bankicons.push_back(this);
}

void BankIcons::Start() {
  if (firstSelected) Select();
}

void BankIcons::OnDestroy() {
  std::erase(Bankicons, this);
}

void BankIcons::OnPointerClick(engine::PointerEvent&) {
  Select();
}

void BankIcons::Select() {
  for (BankIcons* icon : Bankicons) {
    if (auto* i = icon->image.get())
      i->sprite = icon == this ? icon->blackSprite : icon->whiteSprite;
  }
}

}  // namespace wallet
