#pragma once
// The fixed Burmese labels of the two wallet panels, written when the panel's objects are
// created: BankPanelToBurmese on the bank box, DepoDrawTextToBurmese on the deposit screen.
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace wallet {

class BankPanelToBurmese : public engine::Behaviour {
 public:
  engine::Weak<engine::Text> CurrehtBalanceText, BankBalanceText, GoldCurrentBalanceText,
      GoldBankBalanceText, AmountText;

 protected:
  void Awake() override;
};

class DepoDrawTextToBurmese : public engine::Behaviour {
 public:
  engine::Weak<engine::Text> Copy1, Copy2, BankAcc, BankPhone, SixDigits, UserName, DepoBalance,
      LongText;

 protected:
  void Awake() override;
};

}  // namespace wallet
