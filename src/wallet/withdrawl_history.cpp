/*
 * Fills the withdrawal history from the server and carries a row's details to the pop-up. Enabling
 * the list requests the records, and each one becomes a copy of the row template whose clicker
 * stores the detail texts. A click sends those texts through the static OnClicked signal, so rows
 * and pop-up hold no reference to each other. The pop-up receives them only between its OnEnable
 * and OnDisable.
 */
#include "wallet/withdrawl_history.h"

#include <stdexcept>

#include "burmese/display.h"
#include "engine/log.h"
#include "lobby/element_setters.h"
#include "lobby/lobby_rules.h"
#include "session/rest_call.h"
#include "wallet/wallet_prompt.h"
#include "wallet/wallet_records.h"
#include "wallet/wallet_rules.h"
#include "wallet/wallet_texts.h"

namespace wallet {
namespace {

// The text element at `path` under the row, or null after logging why not.
engine::Text* RowText(engine::GameObject& row, const std::string& path) {
  engine::GameObject* child = row.Find(path);
  if (!child) {
    engine::Log::Warning("NOT FOUND: " + path);
    return nullptr;
  }
  auto* text = child->GetComponent<engine::Text>();
  if (!text) engine::Log::Warning("Text component missing on: " + path);
  return text;
}

// A missing element is logged by RowText and skipped, so the other cells still get filled. The
// flag only marks the text as Burmese; callers convert the value with burmese::Display beforehand.
void Put(engine::GameObject& row, const std::string& path, std::string value, bool burmese) {
  if (engine::Text* text = RowText(row, path)) {
    text->text = std::move(value);
    text->isBurmese = burmese;
  }
}

}  // namespace

void WithdrawlHistory::OnEnable() {
  StartRoutine(LoadHistory());
}

void WithdrawlHistory::OnDisable() {
  // LoadHistory only appends rows, so the old ones must go before the next opening or entries
  // would appear twice.
  ClearRows();
  // Hidden here as well, in case the screen closes before the request's hideOverlay has run.
  lobby::SetActive(LoadingPanel, false);
}

void WithdrawlHistory::ClearRows() {
  auto* content = TransactionContent.get();
  if (!content) return;
  // Goes from the last child to the first, so a removal cannot shift the indexes still to be
  // visited.
  for (int i = content->childCount() - 1; i >= 0; --i) engine::Destroy(content->GetChild(i));
}

engine::Routine WithdrawlHistory::LoadHistory() {
  if (!services.http) {
    engine::Log::Error("WithdrawlHistory has no HTTP client");
    co_return;
  }
  session::RestCall call;
  call.method = platform::HttpMethod::Get;
  call.path = "api/v1/user/main-balance-transactions?transactionType=WITHDRAW";
  call.contentType = false;
  call.failureLogPrefix = "Account generate failed: ";

  session::RestReactions on;
  on.showOverlay = [this] { lobby::SetActive(LoadingPanel, true); };
  on.hideOverlay = [this](session::RestOutcome) { lobby::SetActive(LoadingPanel, false); };
  on.onSuccess = [this](const std::string& text) {
    TransactionRes res = platform::FromJson<TransactionRes>(text);
    // There is no try block here, unlike in the withdrawal screen's method loading, so exceptions
    // leave this callback and pass to SendRest.
    if (!res.data) throw std::runtime_error("the answer has no data");
    auto* content = TransactionContent.get();
    auto* templ = RowTemplate.get();
    // Checked before the loop, so a missing container or template stops the fill before a row is
    // created.
    if (!content || !templ) throw std::runtime_error("the history has no rows to fill");
    int index = 0;
    // The type needs its namespace because the member TransactionContent, the row container, hides
    // the struct's name inside this class.
    for (const wallet::TransactionContent& entry : res.data->content) {
      engine::GameObject* row = engine::Instantiate(*templ, content, false);
      row->name = "HistoryRow_" + std::to_string(index++);
      // Activates the copy explicitly, so the template itself may be kept inactive.
      row->SetActive(true);
      FillRow(*row, entry);
    }
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

void WithdrawlHistory::FillRow(engine::GameObject& row, const wallet::TransactionContent& entry) {
  // Formatted once and used for both the cell and the pop-up, so the two show the same text.
  const std::string amount = lobby::GeneralNumberText(entry.amount);
  Put(row, "BankCard/BankCardText", burmese::Display(texts::kBankCardCell), true);
  // An entry without a transaction id gets an empty cell.
  Put(row, "Code/CodeText", entry.transactionId ? std::to_string(*entry.transactionId) : "", false);
  Put(row, "Amount/AmountText", amount, false);
  Put(row, "Date/DateText", HistoryRowDate(entry.updatedAt), false);
  Put(row, "Status/StatusText", burmese::Display(entry.statusMessage), true);
  // Tested first because this label is optional: a template without it causes no warning, whereas
  // Put would log one.
  if (row.Find("Details/DetailsText")) {
    Put(row, "Details/DetailsText", burmese::Display(texts::kDetailsCell), true);
  }
  engine::GameObject* details = row.Find("Details");
  if (!details) {
    engine::Log::Warning("NOT FOUND: Details");
    return;
  }
  auto* clicker = details->GetComponent<DetailsDataClicker>();
  if (!clicker) clicker = details->AddComponent<DetailsDataClicker>();
  // Must be set before Initialize, which attaches the click handler to this button.
  clicker->button = details->GetComponent<engine::Button>();
  // The status is passed unconverted, since the pop-up applies the display conversion itself.
  clicker->Initialize(HistoryDetailTime(entry.updatedAt), entry.statusMessage, entry.accountName,
                      entry.accountNumber, amount);
}

// Takes its own copies of the texts, so a click does not depend on the server record still
// existing. Clearing the button's listeners first means repeated calls leave one handler.
void DetailsDataClicker::Initialize(std::string d, std::string s, std::string n, std::string p,
                                    std::string a) {
  date = std::move(d);
  status = std::move(s);
  name = std::move(n);
  phone = std::move(p);
  amount = std::move(a);
  if (auto* b = button.get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(this, [this] { HandleClick(); });
  }
}

void DetailsDataClicker::HandleClick() {
  if (OnClicked.listenerCount() > 0) OnClicked.Invoke(date, status, name, phone, amount);
}

void WithdrawlInfoClose::OnEnable() {
  // The signal is static and can outlive this object, so the id is kept for OnDisable to remove
  // the subscription.
  listener_ = DetailsDataClicker::OnClicked.AddListener(
      this, [this](const std::string& date, const std::string& status, const std::string& name,
                   const std::string& phone,
                   const std::string& amount) { Show(date, status, name, phone, amount); });
}

void WithdrawlInfoClose::OnDisable() {
  DetailsDataClicker::OnClicked.RemoveListener(listener_);
  listener_ = 0;
}

void WithdrawlInfoClose::Show(const std::string& date, const std::string& status,
                              const std::string& name, const std::string& phone,
                              const std::string& amount) {
  // Starts from scale 0 so that the opening animation grows the pop-up from nothing, even if it
  // was already open.
  widgets::SetPopUpScale(WithdrawDetailObject, 0);
  animations_.Run(
      *this, WithdrawDetailObject.get(),
      widgets::OpenPopUpAnimation(WithdrawDetailObject, WithdrawDetailPanel, animationDuration));
  lobby::SetBurmese(Date, std::string(texts::kDetailDate) + date);
  if (auto* t = Status.get()) {
    // Label and status are converted separately and then joined, unlike the other lines, which are
    // joined first and handed to SetBurmese as one text.
    t->text = burmese::Display(texts::kDetailStatus) + burmese::Display(status);
    t->isBurmese = true;
  }
  lobby::SetBurmese(Name, std::string(texts::kDetailName) + name);
  lobby::SetBurmese(Phone, std::string(texts::kDetailPhone) + phone);
  lobby::SetBurmese(Amount, std::string(texts::kDetailAmount) + amount);
}

void WithdrawlInfoClose::WithdrawDetaillCloseePopup() {
  animations_.Run(
      *this, WithdrawDetailObject.get(),
      widgets::ClosePopUpAnimation(WithdrawDetailObject, WithdrawDetailPanel, animationDuration));
}

}  // namespace wallet
