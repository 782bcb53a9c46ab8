#pragma once
// BankPanelController: the bank box, moving money or gold between the main side (for playing)
// and the bank side (a safe). The player picks an asset and a direction, drags the slider or
// types an amount while the panel previews the four balances, and confirms; the server's answer
// gives the new balances for the lobby's labels.
//
// One transfer runs at a time: a confirm while one is on its way is ignored, so a transfer is
// neither sent nor applied twice.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "session/services.h"

namespace lobby {
class UserMenu;
}

namespace wallet {

enum class TransferMode { MainToBank = 0, BankToMain = 1 };

class BankPanelController : public engine::Behaviour {
 public:
  template <class T>
  using Ref = engine::Weak<T>;
  using Object = Ref<engine::GameObject>;

  session::Services services;

  double mainMoney = 0, bankMoney = 0, mainGold = 0, bankGold = 0;
  TransferMode moneyMode = TransferMode::MainToBank;
  TransferMode goldMode = TransferMode::MainToBank;
  std::int32_t pendingMoneyTransfer = 0;
  std::int32_t pendingGoldTransfer = 0;

  // Paths of the four transfer calls, relative to the base address.
  std::string moneyDepositEndpoint, moneyWithdrawEndpoint, goldDepositEndpoint,
      goldWithdrawEndpoint;

  Object Money, Gold;
  Ref<engine::Slider> moneySlider, goldSlider;
  Ref<engine::InputField> moneyInput, goldInput;
  Ref<engine::Text> currentBalance, bankBalance, currentGoldBalance, goldBankBalance;
  // The lobby's balance labels.
  Ref<engine::Text> Amount, GoldText, CurrentBalance, BotBank1, BotBank2, BotGoldbank1,
      BotGoldbank2;
  Object LoadingScreen;
  Ref<engine::Text> PromptText;
  Ref<lobby::UserMenu> um;

  void OpenMainToBankMoney() { OpenMoney(TransferMode::MainToBank); }
  void OpenBankToMainMoney() { OpenMoney(TransferMode::BankToMain); }
  void OpenMainToBankGold() { OpenGold(TransferMode::MainToBank); }
  void OpenBankToMainGold() { OpenGold(TransferMode::BankToMain); }
  void SetAllMoney();
  void SetAllGold();
  void CancelAllMoney();
  void CancelAllGold();
  void ConfirmChanges();
  void OnMoneySliderChanged(float value);
  void OnGoldSliderChanged(float value);
  void OnMoneyInputChanged(const std::string& text);
  void OnGoldInputChanged(const std::string& text);

  bool transferRunning() const { return transferRunning_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OpenMoney(TransferMode mode);
  void OpenGold(TransferMode mode);
  // The slider of one asset set up for a direction; both sliders and fields back to 0.
  void SetUpSlider(bool money);
  void ShowBalances();
  void ShowPreview(bool money, std::int32_t amount);
  void Send(bool money, const std::string& endpoint, std::int32_t amount);
  engine::Routine Transfer(bool money, TransferMode mode, std::string endpoint,
                           std::int32_t amount);
  void ApplyLocally(bool money, TransferMode mode, std::int32_t amount);
  void Prompt(std::string_view message);

  bool transferRunning_ = false;
};

}  // namespace wallet
