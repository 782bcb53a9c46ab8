#pragma once
// BankCardPanel: the payout account form in the lobby's second withdrawal pop-up. The holder's
// name, the account (phone) number and the chosen method's index are kept in the settings store
// on the device; the withdrawal screen sends them with each payout request.
//
// BankIcons: one icon of a group of bank icons; selecting one shows it dark and the others
// light.
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/pointer.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "session/services.h"

namespace lobby {
class UserMenu;
}

namespace wallet {

class BankCardPanel : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;

  session::Services services;

  Ref<engine::InputField> BankNameinputField, PhoneNumberinputField;
  Ref<engine::Text> BankAccount;  // shows the holder name after saving
  Ref<engine::Text> errorText;    // the standing advice text
  Ref<lobby::UserMenu> uM;
  Ref<engine::Dropdown> paymentDropdown;
  Ref<engine::GameObject> ErrorPrompt;
  Ref<engine::Text> ErrorText;

  void ConfirmBank();

 protected:
  void OnEnable() override;

 private:
  bool shownBefore_ = false;
};

class BankIcons : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  // Every live icon, in creation order.
  static inline std::vector<BankIcons*> Bankicons;

  engine::SpritePtr whiteSprite, blackSprite;
  bool firstSelected = false;
  engine::Weak<engine::Image> image;

  void Select();
  void OnPointerClick(engine::PointerEvent& e) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace wallet
