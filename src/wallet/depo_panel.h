#pragma once
// DepoPanel: the deposit screen in the lobby's first deposit pop-up, with its second step in the
// second. Opening it lists the operator's payment accounts as picture buttons; the method whose
// picture arrives first is preselected. The player copies the holder's name and number, enters
// the amount (at least 2000), then the payer's name and the receipt's last digits, and the
// deposit request goes out; the lobby then polls the user record for the credit.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "session/services.h"

namespace lobby {
class UserMenu;
}

namespace wallet {

class DepoPanel : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;
  using Object = Ref<engine::GameObject>;

  session::Services services;

  Object PaymentTypes;  // template of one payment-method button
  Object PaymentTypesContent;
  Ref<engine::Image> ImageToShown;
  Ref<engine::Text> SelectedPaymentName, BankName, BankNumber;
  Ref<engine::InputField> DepositAmountInput;
  Ref<engine::Text> DepositAmount;
  Ref<engine::InputField> DepositerName, LastDigits;
  Object LoadingPanel, ErrorPrompt;
  Ref<engine::Text> ErrorText;
  Ref<lobby::UserMenu> Um;

  bool firstImageSet = false;
  std::int32_t amounts = 0;

  // Operations bound to the screen's controls.
  void SetDepositAmount(int amount);
  void ConfirmNext();
  void CopyName();
  void CopyNumber();
  void DepositMoney();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ResetScreen();
  void ClearButtons();
  engine::Routine LoadPaymentMethods();
  engine::Routine LoadPicture(std::string url, Ref<engine::Image> target,
                              std::function<void(engine::SpritePtr)> completion);
  engine::Routine SendDeposit();
  lobby::UserMenu* Menu() const;
};

// Attached to a payment-method button once its picture has arrived: a tap selects the method.
class PaymentTypesData : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;

  Ref<engine::Button> button;
  Ref<engine::Image> targetImage;
  Ref<engine::Text> targetName, bankNameText, bankNumberText;
  engine::SpritePtr sprite;
  std::string paymentName, bankName, bankNumber;
  std::int32_t id = 0;
  std::int32_t agid = 0;

  void Initialize(engine::Button* button, std::int32_t id, std::int32_t agid,
                  engine::SpritePtr sprite, Ref<engine::Image> targetImage,
                  Ref<engine::Text> targetName, std::string paymentName,
                  Ref<engine::Text> bankNameText, Ref<engine::Text> bankNumberText,
                  std::string bankName, std::string bankNumber);
  void OnButtonClick();
};

}  // namespace wallet
