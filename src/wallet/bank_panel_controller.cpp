#include "wallet/bank_panel_controller.h"

#include <stdexcept>

#include "engine/log.h"
#include "lobby/element_setters.h"
#include "lobby/lobby_rules.h"
#include "lobby/user_menu.h"
#include "platform/settings/settings_store.h"
#include "session/rest_call.h"
#include "session/settings_keys.h"
#include "wallet/wallet_prompt.h"
#include "wallet/wallet_records.h"
#include "wallet/wallet_rules.h"
#include "wallet/wallet_texts.h"

namespace wallet {
namespace keys = session::keys;
using lobby::GeneralNumberText;

namespace {

// The field shows the amount the panel took from it, with the caret after it so that typing
// goes on at the end (an emptied field shows "0" and the next digit follows it).
void ShowAmount(const engine::Weak<engine::InputField>& field, std::int32_t amount) {
  if (auto* f = field.get()) {
    const std::string text = std::to_string(amount);
    f->SetTextWithoutNotify(text);
    f->SetCaretPosition(static_cast<int>(text.size()));
  }
}

void ClearListeners(const engine::Weak<engine::Slider>& slider) {
  if (auto* s = slider.get()) s->onValueChanged.RemoveAllListeners();
}
void ClearListeners(const engine::Weak<engine::InputField>& field) {
  if (auto* f = field.get()) f->onValueChanged.RemoveAllListeners();
}

}  // namespace

void BankPanelController::OnEnable() {
  platform::SettingsStore* s = services.settings;
  auto stored = [s](std::string_view key) {
    return StoredBalance(s ? s->GetString(key, "0") : "0");
  };
  mainMoney = stored(keys::UserBalance);
  bankMoney = stored(keys::UserBank);
  mainGold = stored(keys::UserGold);
  bankGold = stored(keys::UserGoldBank);
  ShowBalances();
  OpenMoney(TransferMode::MainToBank);
  if (auto* slider = moneySlider.get())
    slider->onValueChanged.AddListener(this, [this](float v) { OnMoneySliderChanged(v); });
  if (auto* slider = goldSlider.get())
    slider->onValueChanged.AddListener(this, [this](float v) { OnGoldSliderChanged(v); });
  if (auto* field = moneyInput.get())
    field->onValueChanged.AddListener(this,
                                      [this](const std::string& t) { OnMoneyInputChanged(t); });
  if (auto* field = goldInput.get())
    field->onValueChanged.AddListener(this,
                                      [this](const std::string& t) { OnGoldInputChanged(t); });
}

void BankPanelController::OnDisable() {
  ClearListeners(moneySlider);
  ClearListeners(goldSlider);
  ClearListeners(moneyInput);
  ClearListeners(goldInput);
  // Closing the box stops a transfer on its way (its answer is dropped): the next confirm may go.
  transferRunning_ = false;
  lobby::SetActive(LoadingScreen, false);
}

void BankPanelController::ShowBalances() {
  SetPlain(currentBalance, GeneralNumberText(mainMoney));
  SetPlain(bankBalance, GeneralNumberText(bankMoney));
  SetPlain(currentGoldBalance, GeneralNumberText(mainGold));
  SetPlain(goldBankBalance, GeneralNumberText(bankGold));
}

void BankPanelController::OpenMoney(TransferMode mode) {
  moneyMode = mode;
  SetUpSlider(true);
  lobby::SetActive(Money, true);
  lobby::SetActive(Gold, false);
}

void BankPanelController::OpenGold(TransferMode mode) {
  goldMode = mode;
  SetUpSlider(false);
  lobby::SetActive(Money, false);
  lobby::SetActive(Gold, true);
}

void BankPanelController::SetUpSlider(bool money) {
  const double source = money ? (moneyMode == TransferMode::MainToBank ? mainMoney : bankMoney)
                              : (goldMode == TransferMode::MainToBank ? mainGold : bankGold);
  if (auto* slider = (money ? moneySlider : goldSlider).get()) {
    slider->SetMinValue(0);
    slider->SetMaxValue(TransferMaximum(source));
    slider->interactable = true;
  }
  for (auto* slider : {moneySlider.get(), goldSlider.get()})
    if (slider) slider->SetValueWithoutNotify(0);
  for (auto* field : {moneyInput.get(), goldInput.get()})
    if (field) field->SetTextWithoutNotify("0");
  pendingMoneyTransfer = 0;
  pendingGoldTransfer = 0;
  ShowBalances();
}

void BankPanelController::ShowPreview(bool money, std::int32_t amount) {
  const double a = amount;
  if (money) {
    const bool toBank = moneyMode == TransferMode::MainToBank;
    SetPlain(currentBalance, GeneralNumberText(toBank ? mainMoney - a : mainMoney + a));
    SetPlain(bankBalance, GeneralNumberText(toBank ? bankMoney + a : bankMoney - a));
  } else {
    const bool toBank = goldMode == TransferMode::MainToBank;
    SetPlain(currentGoldBalance, GeneralNumberText(toBank ? mainGold - a : mainGold + a));
    SetPlain(goldBankBalance, GeneralNumberText(toBank ? bankGold + a : bankGold - a));
  }
}

void BankPanelController::OnMoneySliderChanged(float value) {
  pendingMoneyTransfer = RoundHalfToEven(value);
  ShowAmount(moneyInput, pendingMoneyTransfer);
  ShowPreview(true, pendingMoneyTransfer);
}

void BankPanelController::OnGoldSliderChanged(float value) {
  pendingGoldTransfer = RoundHalfToEven(value);
  ShowAmount(goldInput, pendingGoldTransfer);
  ShowPreview(false, pendingGoldTransfer);
}

void BankPanelController::OnMoneyInputChanged(const std::string& text) {
  const double source = moneyMode == TransferMode::MainToBank ? mainMoney : bankMoney;
  const std::int32_t amount = ClampedTransferInput(text, source);
  if (auto* slider = moneySlider.get()) slider->SetValueWithoutNotify(static_cast<float>(amount));
  OnMoneySliderChanged(static_cast<float>(amount));
}

void BankPanelController::OnGoldInputChanged(const std::string& text) {
  const double source = goldMode == TransferMode::MainToBank ? mainGold : bankGold;
  const std::int32_t amount = ClampedTransferInput(text, source);
  if (auto* slider = goldSlider.get()) slider->SetValueWithoutNotify(static_cast<float>(amount));
  OnGoldSliderChanged(static_cast<float>(amount));
}

void BankPanelController::SetAllMoney() {
  if (auto* slider = moneySlider.get()) {
    slider->SetValueWithoutNotify(slider->maxValue());
    OnMoneySliderChanged(slider->value());
  }
}

void BankPanelController::SetAllGold() {
  if (auto* slider = goldSlider.get()) {
    slider->SetValueWithoutNotify(slider->maxValue());
    OnGoldSliderChanged(slider->value());
  }
}

void BankPanelController::CancelAllMoney() {
  if (auto* slider = moneySlider.get()) {
    slider->SetValueWithoutNotify(slider->minValue());
    OnMoneySliderChanged(slider->value());
  }
}

void BankPanelController::CancelAllGold() {
  if (auto* slider = goldSlider.get()) {
    slider->SetValueWithoutNotify(slider->minValue());
    OnGoldSliderChanged(slider->value());
  }
}

void BankPanelController::Prompt(std::string_view message) {
  lobby::UserMenu* menu = um.get() ? um.get() : lobby::UserMenu::Instance();
  if (menu) menu->ImmediatehowPopup();
  lobby::SetBurmese(PromptText, message);
}

void BankPanelController::ConfirmChanges() {
  engine::Log::Info("ConfirmChanges() called");
  if (transferRunning_) {
    engine::Log::Warning("A transfer is already on its way; this confirm is ignored");
    return;
  }
  if (lobby::IsActive(Money)) {
    engine::Log::Info("Money panel active");
    engine::Log::Info("Pending Money Transfer: " + std::to_string(pendingMoneyTransfer));
    if (pendingMoneyTransfer > 0) {
      const std::string& endpoint =
          moneyMode == TransferMode::MainToBank ? moneyDepositEndpoint : moneyWithdrawEndpoint;
      engine::Log::Info("Money Endpoint Selected: " + endpoint);
      engine::Log::Info("Sending Money Amount: " + std::to_string(pendingMoneyTransfer));
      Send(true, endpoint, pendingMoneyTransfer);
    } else {
      engine::Log::Warning("Money transfer amount is 0 or less");
      Prompt(texts::kTransferAmountMissing);
    }
  } else if (lobby::IsActive(Gold)) {
    engine::Log::Info("Gold panel active");
    engine::Log::Info("Pending Gold Transfer: " + std::to_string(pendingGoldTransfer));
    if (pendingGoldTransfer > 0) {
      const std::string& endpoint =
          goldMode == TransferMode::MainToBank ? goldDepositEndpoint : goldWithdrawEndpoint;
      engine::Log::Info("Gold Endpoint Selected: " + endpoint);
      engine::Log::Info("Sending Gold Amount: " + std::to_string(pendingGoldTransfer));
      Send(false, endpoint, pendingGoldTransfer);
    } else {
      engine::Log::Warning("Gold transfer amount is 0 or less");
      Prompt(texts::kTransferAmountMissing);
    }
  }
}

void BankPanelController::Send(bool money, const std::string& endpoint, std::int32_t amount) {
  if (!services.http) {
    engine::Log::Error("BankPanelController has no HTTP client");
    return;
  }
  transferRunning_ = true;
  StartRoutine(Transfer(money, money ? moneyMode : goldMode, endpoint, amount));
}

engine::Routine BankPanelController::Transfer(bool money, TransferMode mode, std::string endpoint,
                                              std::int32_t amount) {
  session::RestCall call;
  call.method = platform::HttpMethod::Post;
  call.path = std::move(endpoint);
  call.body = platform::ToJson(UploadBalance{std::to_string(amount)});
  call.guarded = true;
  call.sendLogPrefix = "Sending POST request to: ";

  session::RestReactions on;
  on.showOverlay = [this] { lobby::SetActive(LoadingScreen, true); };
  on.hideOverlay = [this](session::RestOutcome) {
    lobby::SetActive(LoadingScreen, false);
    transferRunning_ = false;
  };
  on.showError = [this](std::string_view message) { Prompt(message); };
  on.onSuccess = [this, money, mode, amount](const std::string& text) {
    ChangeBalanceRes res = platform::FromJson<ChangeBalanceRes>(text);
    if (!res.data) throw std::runtime_error("the answer has no data");
    Prompt(texts::kTransferDone);
    // The amount and side that went out, whatever the sliders show now.
    ApplyLocally(money, mode, amount);
    const ChangeBalancedata& user = *res.data;
    SetPlain(Amount, GeneralNumberText(user.amount));
    SetPlain(CurrentBalance, GeneralNumberText(user.amount));
    SetPlain(GoldText, GeneralNumberText(user.gold));
    SetPlain(BotBank1, GeneralNumberText(user.bank));
    SetPlain(BotBank2, GeneralNumberText(user.bank));
    SetPlain(BotGoldbank1, GeneralNumberText(user.bankGold));
    SetPlain(BotGoldbank2, GeneralNumberText(user.bankGold));
  };
  on.onFailure = [this](const platform::HttpResponse&) { Prompt(session::kSomethingWrongMessage); };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

void BankPanelController::ApplyLocally(bool money, TransferMode mode, std::int32_t amount) {
  platform::SettingsStore* s = services.settings;
  const double a = mode == TransferMode::MainToBank ? amount : -static_cast<double>(amount);
  double& main = money ? mainMoney : mainGold;
  double& bank = money ? bankMoney : bankGold;
  main -= a;
  bank += a;
  if (s) {
    s->SetString(money ? keys::UserBalance : keys::UserGold, GeneralNumberText(main));
    s->SetString(money ? keys::UserBank : keys::UserGoldBank, GeneralNumberText(bank));
    s->Save();
  }
  (money ? pendingMoneyTransfer : pendingGoldTransfer) = 0;
  SetUpSlider(money);
  ShowBalances();
}

}  // namespace wallet
