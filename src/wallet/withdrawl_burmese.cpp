/*
 * Runs the withdrawal screen from opening to payout request. Enabling it fills the labels and
 * starts a routine that refreshes the user, loads the payment methods, and only then sets the
 * amount limits and connects the dropdown. From there the slider and the amount field update each
 * other through their change listeners, with the limit held in maxWithdrawAmount. WithdrawMoney
 * validates the typed text with the shared wallet rules and starts the request with the currently
 * selected payment type.
 */
#include "wallet/withdrawl_burmese.h"

#include <cmath>
#include <stdexcept>

#include "engine/log.h"
#include "lobby/element_setters.h"
#include "lobby/lobby_login.h"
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

// Prefers the assigned menu and falls back to the shared instance. The result can still be null,
// so callers test it before closing the pop-up.
lobby::UserMenu* WithdrawlBurmese::Menu() const {
  if (auto* menu = Um.get()) return menu;
  return lobby::UserMenu::Instance();
}

void WithdrawlBurmese::OnEnable() {
  WriteFixedLabels();
  // This label is also the source of the withdrawal limit: SetupWithdrawSystem parses its text
  // rather than reading the setting again.
  SetPlain(CurrentBalance,
           services.settings ? services.settings->GetString(keys::AmountText, "0") : "0");
  StartRoutine(OpeningSteps());
}

void WithdrawlBurmese::WriteFixedLabels() {
  if (labelsWritten_) return;
  labelsWritten_ = true;
  lobby::SetBurmese(AmountText, texts::kAmountLabel);
  lobby::SetBurmese(BankText, texts::kBankLabel);
  lobby::SetBurmese(WithdrawlAmountText, texts::kWithdrawAmountLabel);
  lobby::SetBurmese(Confrim, texts::kConfirmLabel);
  lobby::SetBurmese(Name, texts::kNameLabel);
  lobby::SetBurmese(Phone, texts::kPhoneLabel);
  lobby::SetBurmese(bank, texts::kBankAccountLabel);
  lobby::SetBurmese(Confirmbank, texts::kBindLabel);
  SetPlain(BankPhone, services.settings ? services.settings->GetString(keys::PhoneNumber, "") : "");
}

engine::Routine WithdrawlBurmese::OpeningSteps() {
  // The refresh is skipped when no login object is present and active; the remaining steps run
  // either way.
  if (lobby::Login* login = lobby::Login::Instance(); login && login->isActiveAndEnabled()) {
    co_await login->UserData();
  }
  co_await LoadMethods();
  SetupWithdrawSystem();
  if (auto* dropdown = bankDropdown.get()) {
    // The screen can be opened many times, and clearing first keeps one selection from being
    // handled more than once.
    dropdown->onValueChanged.RemoveAllListeners();
    dropdown->onValueChanged.AddListener(this, [this](int index) { OnBankSelected(index); });
  }
}

engine::Routine WithdrawlBurmese::LoadMethods() {
  if (!services.http) {
    engine::Log::Error("WithdrawlBurmese has no HTTP client");
    co_return;
  }
  session::RestCall call;
  call.method = platform::HttpMethod::Get;
  call.path = "api/v1/user/main-balance-transactions/payment-methods";
  call.contentType = false;
  call.failureLogPrefix = "Account generate failed: ";

  session::RestReactions on;
  on.onSuccess = [this](const std::string& text) {
    try {
      WithdrawRes res = platform::FromJson<WithdrawRes>(text);
      // Thrown into the catch below, so an answer without data is reported the same way as
      // malformed JSON: prompt, closed pop-up and log entry.
      if (!res.data) throw std::runtime_error("the answer has no data");
      paymentTypeIds.clear();
      std::vector<std::string> options;
      for (const WithdrawData& method : *res.data) {
        // The first method of the first successful load becomes the default. The flag stays set,
        // so later openings keep the payment type already selected.
        if (!firsttime) {
          firsttime = true;
          selectedPaymentTypeId = method.id;
        }
        // Names and ids are pushed in the same order, so dropdown index i belongs to
        // paymentTypeIds[i]. OnBankSelected depends on this.
        options.push_back(method.paymentName);
        paymentTypeIds.push_back(method.id);
      }
      if (auto* dropdown = bankDropdown.get()) {
        dropdown->ClearOptions();
        dropdown->AddOptions(options);
      }
      lobby::SetActive(LoadingPanel, false);
    } catch (const std::exception& e) {
      lobby::SetActive(LoadingPanel, false);
      ShowPlain(ErrorPrompt, ErrorText, e.what());
      if (auto* menu = Menu()) menu->CloseWithdrawlPopup();
      engine::Log::Error(std::string("Failed to parse response: ") + e.what());
    }
  };
  on.onFailure = [this](const platform::HttpResponse& response) {
    lobby::SetActive(LoadingPanel, false);
    ShowPlain(ErrorPrompt, ErrorText, response.error + std::to_string(response.statusCode));
    if (auto* menu = Menu()) menu->CloseWithdrawlPopup();
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

// Derives the limit from the label and resets both controls to 0. A label of "55,000" gives a
// balance of 55000 and a slider range of 0 to 50000; a missing or unreadable label gives a limit
// of 0. It runs on each opening and again from SetMaxWithdraw, so listeners are cleared before
// being added.
void WithdrawlBurmese::SetupWithdrawSystem() {
  auto* balance = CurrentBalance.get();
  currentBalanceInt = BalanceFromLabel(balance ? balance->text : std::string());
  maxWithdrawAmount = MaxWithdrawAmount(currentBalanceInt);
  if (auto* slider = withdrawSlider.get()) {
    slider->SetMinValue(0);
    slider->SetMaxValue(static_cast<float>(maxWithdrawAmount));
    slider->SetWholeNumbers(true);
    slider->onValueChanged.RemoveAllListeners();
    slider->onValueChanged.AddListener(this, [this](float v) { OnSliderValueChanged(v); });
  }
  if (auto* field = Amount.get()) {
    field->onValueChanged.RemoveAllListeners();
    field->onValueChanged.AddListener(this, [this](const std::string& t) { OnInputChanged(t); });
  }
  if (auto* slider = withdrawSlider.get()) slider->SetValue(0);
  if (auto* field = Amount.get()) field->SetText("0");
}

void WithdrawlBurmese::OnSliderValueChanged(float value) {
  if (auto* field = Amount.get()) {
    // Written as an integer because ParseInt32 rejects a decimal point, and OnInputChanged would
    // then ignore the text.
    field->SetText(std::to_string(static_cast<long long>(std::trunc(value))));
  }
}

void WithdrawlBurmese::OnInputChanged(const std::string& text) {
  std::optional<std::int32_t> value = ClampedWithdrawInput(text, maxWithdrawAmount);
  // Leaves the field alone while it is empty or holds only a sign, so the player can clear it and
  // type a new amount.
  if (!value) return;
  const std::string shown = std::to_string(*value);
  // Rewrites only when the text differs from the clamped value: with a limit of 50000, "70000"
  // becomes "50000" and "007" becomes "7". Text that already matches is not set again, which stops
  // the field from retriggering itself.
  if (auto* field = Amount.get(); field && field->text() != shown) field->SetText(shown);
  if (auto* slider = withdrawSlider.get()) slider->SetValue(static_cast<float>(*value));
}

void WithdrawlBurmese::SetMaxWithdraw() {
  // Recomputes the limit from the current label first; this also puts both controls at 0, so the
  // maximum has to be set afterwards.
  SetupWithdrawSystem();
  if (auto* slider = withdrawSlider.get()) slider->SetValue(static_cast<float>(maxWithdrawAmount));
  if (auto* field = Amount.get()) field->SetText(std::to_string(maxWithdrawAmount));
}

void WithdrawlBurmese::OnBankSelected(int index) {
  // The negative test comes before the cast to an unsigned type. An index without a method keeps
  // the previous selection.
  if (index < 0 || static_cast<std::size_t>(index) >= paymentTypeIds.size()) {
    engine::Log::Warning("No withdrawal method at index " + std::to_string(index));
    return;
  }
  selectedPaymentTypeId = paymentTypeIds[static_cast<std::size_t>(index)];
  engine::Log::Info("Selected Bank ID: " + std::to_string(selectedPaymentTypeId));
}

void WithdrawlBurmese::WithdrawMoney() {
  auto* field = Amount.get();
  const std::string typed = field ? field->text() : std::string();
  // Without a settings store both values are empty, so the check refuses the withdrawal and
  // SendWithdrawal is not started.
  const std::string phone =
      services.settings ? services.settings->GetString(keys::PhoneNumber, "") : "";
  const std::string holder =
      services.settings ? services.settings->GetString(keys::BankName, "") : "";
  WithdrawRefusal refusal = CheckWithdrawal(typed, phone, holder);
  if (refusal != WithdrawRefusal::None) {
    ShowBurmese(ErrorPrompt, ErrorText, RefusalMessage(refusal));
    return;
  }
  // Dereferencing is valid because a result of None means the same text has already parsed. The
  // amount is passed by value, so later edits to the field do not change the request.
  StartRoutine(SendWithdrawal(*ParseInt32(typed)));
}

engine::Routine WithdrawlBurmese::SendWithdrawal(std::int32_t amount) {
  if (!services.http) {
    engine::Log::Error("WithdrawlBurmese has no HTTP client");
    co_return;
  }
  // Uses the settings store without a null test, relying on WithdrawMoney having found a non-empty
  // phone and holder in it. Any new caller must ensure the same.
  WithdrawlReq request{amount, selectedPaymentTypeId,
                       services.settings->GetString(keys::PhoneNumber, ""),
                       services.settings->GetString(keys::BankName, "")};
  session::RestCall call;
  call.method = platform::HttpMethod::Post;
  call.path = "api/v1/user/main-balance-transactions/withdraw";
  call.body = platform::ToJson(request);
  call.sendLogPrefix = "Sending POST request to: ";

  session::RestReactions on;
  on.showOverlay = [this] { lobby::SetActive(LoadingPanel, true); };
  // Both outcomes use the same prompt. Only success closes the pop-up; after a failure it stays
  // open with the entered amount.
  on.hideOverlay = [this](session::RestOutcome outcome) {
    lobby::SetActive(LoadingPanel, false);
    if (outcome == session::RestOutcome::Success) {
      ShowBurmese(ErrorPrompt, ErrorText, texts::kWithdrawSent);
      if (auto* menu = Menu()) menu->CloseWithdrawlPopup();
    } else {
      ShowBurmese(ErrorPrompt, ErrorText, texts::kWithdrawFailed);
    }
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

}  // namespace wallet
