#pragma once
// WithdrawlBurmese: the withdrawal screen in the lobby's first withdrawal pop-up. Each opening
// refreshes the user record, loads the withdrawal methods into the dropdown and sets up the
// amount slider, strictly in that order; the slider and the amount field follow each other, and
// the confirm button checks the amount and the stored payout account before asking for the
// payout.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "session/services.h"

namespace lobby {
class UserMenu;
}

namespace wallet {

class WithdrawlBurmese : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;
  using Object = Ref<engine::GameObject>;

  session::Services services;

  // Fixed labels, written once when the screen is first shown.
  Ref<engine::Text> AmountText, BankText, WithdrawlAmountText, Confrim, Name, Phone, bank,
      Confirmbank;
  Ref<engine::Text> BankPhone;  // the stored phone number
  Ref<engine::Dropdown> bankDropdown;
  Ref<engine::InputField> Amount;
  Ref<engine::Text> CurrentBalance;  // the lobby's main-balance label
  Ref<engine::Slider> withdrawSlider;
  Object ErrorPrompt, LoadingPanel;
  Ref<engine::Text> ErrorText;
  Ref<lobby::UserMenu> Um;

  std::int32_t currentBalanceInt = 0;
  std::int32_t maxWithdrawAmount = 0;
  float animationDuration = 0.3f;
  std::vector<std::int32_t> paymentTypeIds;
  std::int32_t selectedPaymentTypeId = 0;
  bool firsttime = false;

  void WithdrawMoney();
  void SetMaxWithdraw();
  void OnBankSelected(int index);
  void OnSliderValueChanged(float value);
  void OnInputChanged(const std::string& text);
  void SetupWithdrawSystem();

 protected:
  void OnEnable() override;

 private:
  void WriteFixedLabels();
  engine::Routine OpeningSteps();
  engine::Routine LoadMethods();
  engine::Routine SendWithdrawal(std::int32_t amount);
  lobby::UserMenu* Menu() const;

  bool labelsWritten_ = false;
};

}  // namespace wallet
