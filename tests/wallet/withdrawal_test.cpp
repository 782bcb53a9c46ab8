// The withdrawal screen, the payout account form and the history with its detail pop-up.
#include <gtest/gtest.h>

#include <cstdlib>

#include "burmese/display.h"
#include "platform/json/json_record.h"
#include "session/settings_keys.h"
#include "tests/wallet/wallet_fixture.h"
#include "wallet/bank_card_panel.h"
#include "wallet/wallet_texts.h"
#include "wallet/withdrawl_burmese.h"
#include "wallet/withdrawl_history.h"

namespace wallet::testing {
namespace {

namespace keys = session::keys;
using session::testing::BodyOf;
using session::testing::CountTo;
using session::testing::LastTo;

// The ids 11 and 12 differ from the dropdown positions 0 and 1, so a test can tell whether the
// screen kept the id or the position.
constexpr const char* kTwoMethods =
    R"({"data":[{"id":11,"paymentName":"KBZ Pay"},{"id":12,"paymentName":"Wave Money"}]})";

class WithdrawalTest : public WalletTest {
 protected:
  // Opens the screen through the menu's own handler. The replies arrive over the following frames,
  // so callers advance the time before they read what the replies fill in.
  WithdrawlBurmese& OpenWithdrawal() {
    Menu("WithdrawlSettinngShowPopup");
    return Controller<WithdrawlBurmese>(menu().WithdrawlSettingPanel1);
  }
  // Scripts the reply for the user's own record. The tests call it before OpenLobby, because the
  // balance has to be ready by the time the lobby and the screen ask for it.
  void Balance(double amount) { Script(lobby::testing::kMe, 200, UserWithAmount(amount)); }
};

TEST_F(WithdrawalTest, OpeningRefreshesTheBalanceThenLoadsMethodsThenSetsTheMaximum) {
  Balance(55000);
  Script(kWithdrawMethods, 200, kTwoMethods);
  OpenLobby();
  // Counted before the screen opens, so that requests made by the lobby itself don't blur the one
  // extra refresh expected below.
  const int refreshes = CountTo(http, lobby::testing::kMe);
  WithdrawlBurmese& w = OpenWithdrawal();
  t.Seconds(0.5f);
  EXPECT_EQ(CountTo(http, lobby::testing::kMe), refreshes + 1);
  EXPECT_EQ(Text(w.CurrentBalance), "55000");
  // 55000 is not a multiple of 10000, so the maximum is the multiple just below it, 50000. The
  // slider must end at the same figure, or it could offer an amount the field would refuse.
  EXPECT_EQ(w.maxWithdrawAmount, 50000);
  EXPECT_EQ(w.withdrawSlider->maxValue(), 50000.0f);
  EXPECT_TRUE(w.withdrawSlider->wholeNumbers());
  ASSERT_EQ(w.bankDropdown->options.size(), 2u);
  EXPECT_EQ(w.bankDropdown->options[1].text, "Wave Money");
  // Nothing has been picked yet: the first method in the reply is selected by itself, and its id
  // is kept, not its position.
  EXPECT_EQ(w.selectedPaymentTypeId, 11);
  EXPECT_EQ(Text(w.Confrim), burmese::Display(texts::kConfirmLabel));

  // Field and slider follow each other; typed amounts are clamped to the maximum.
  w.Amount->SetText("999999");
  // Writing the clamped amount back changes the field again, so the two controls must settle on
  // 50000 without undoing each other.
  EXPECT_EQ(w.Amount->text(), "50000");
  EXPECT_EQ(w.withdrawSlider->value(), 50000.0f);
  w.Amount->SetText("-5");
  EXPECT_EQ(w.Amount->text(), "0");
  w.withdrawSlider->SetValue(20000);
  EXPECT_EQ(w.Amount->text(), "20000");
  // Puts the whole maximum into the field, replacing the 20000 the slider had left there.
  w.SetMaxWithdraw();
  EXPECT_EQ(w.Amount->text(), "50000");
}

TEST_F(WithdrawalTest, ReopeningKeepsTheChosenMethod) {
  Balance(50000);
  Script(kWithdrawMethods, 200, kTwoMethods);
  OpenLobby();
  WithdrawlBurmese& w = OpenWithdrawal();
  t.Seconds(0.5f);
  // The dropdown takes a position: 1 is the second entry of the reply, whose id is 12.
  w.bankDropdown->SetValue(1);
  EXPECT_EQ(w.selectedPaymentTypeId, 12);
  EXPECT_TRUE(t.log.Contains("Selected Bank ID: 12"));
  Menu("CloseWithdrawlPopup");
  Menu("WithdrawlSettinngShowPopup");
  t.Seconds(0.5f);
  // A first opening selects 11, so 12 here shows that the second opening did not fall back to the
  // first entry.
  EXPECT_EQ(w.selectedPaymentTypeId, 12);
  // The balance is itself a multiple of 10000, and the maximum must lie below it: 50000 gives
  // 40000.
  EXPECT_EQ(w.maxWithdrawAmount, 40000);
}

TEST_F(WithdrawalTest, ABankCardWithOnlyTheNameLeadsToThePhoneMessage) {
  Balance(50000);
  Script(kWithdrawMethods, 200, kTwoMethods);
  OpenLobby();
  Menu("WithdrawlSettinngShowPopup2");
  auto& card = Controller<BankCardPanel>(menu().WithdrawlSettingPanel2);
  EXPECT_EQ(Text(card.errorText), burmese::Display(texts::kDebitCardAdvice));
  // With both fields empty, the form asks for the account. The prompt is dismissed before the next
  // attempt, so that a later message can't be mistaken for this one.
  card.ConfirmBank();
  EXPECT_EQ(PromptText(), burmese::Display(texts::kEnterBankAccount));
  DismissPrompt();
  // Only the name is filled in. That is enough for this form to save and close, and the missing
  // phone comes up later, on the withdrawal screen.
  card.BankNameinputField->SetText("U Ba");
  card.paymentDropdown->SetValue(2);
  card.ConfirmBank();
  t.Seconds(0.4f);
  EXPECT_FALSE(Active(menu().WithdrawlSettingPanel2));
  EXPECT_EQ(settings.Saved().GetString(keys::BankName, ""), "U Ba");
  // The default "x" tells a phone stored as empty text from one that was never stored, which would
  // read back as "x".
  EXPECT_EQ(settings.Saved().GetString(keys::PhoneNumber, "x"), "");
  EXPECT_EQ(settings.Saved().GetInt(keys::PaymentMethodKey, 0), 2);
  EXPECT_EQ(Text(card.BankAccount), "U Ba");

  WithdrawlBurmese& w = OpenWithdrawal();
  t.Seconds(0.5f);
  // The phone is missing as well, but the amount is checked first, so the message is about the
  // minimum.
  w.Amount->SetText("9999");
  w.WithdrawMoney();
  EXPECT_EQ(PromptText(), burmese::Display(texts::kWithdrawMinimum));
  // 10000 is the smallest accepted amount and lies under the maximum of 40000, so the check moves
  // on to the empty phone.
  w.Amount->SetText("10000");
  w.WithdrawMoney();
  EXPECT_EQ(PromptText(), burmese::Display(texts::kEnterPhone));
  // Neither refused attempt may reach the server.
  EXPECT_EQ(CountTo(http, kWithdraw), 0);
}

TEST_F(WithdrawalTest, AWithdrawalSendsTheStoredAccountAndClosesOnSuccess) {
  Balance(50000);
  Script(kWithdrawMethods, 200, kTwoMethods);
  Script(platform::HttpMethod::Post, kWithdraw, 200, "{}");
  // The account is stored before the lobby opens, and the screen takes it from the settings: the
  // body sent below carries these two values, though nothing is typed for them.
  settings.SetString(keys::BankName, "U Ba");
  settings.SetString(keys::PhoneNumber, "09123");
  OpenLobby();
  WithdrawlBurmese& w = OpenWithdrawal();
  t.Seconds(0.5f);
  EXPECT_EQ(Text(w.BankPhone), "09123");
  w.bankDropdown->SetValue(1);
  // The maximum for this balance is 40000, so 30000 passes the clamp unchanged.
  w.Amount->SetText("30000");
  w.WithdrawMoney();
  t.Seconds(0.5f);
  auto sent = LastTo(http, kWithdraw);
  // Stops here when no request was sent, since the next check dereferences the optional.
  ASSERT_TRUE(sent);
  // The amount goes out as a number and the account number as text, which keeps its leading zero.
  // The method is the id 12 from the reply, not the dropdown position 1.
  EXPECT_EQ(
      BodyOf(*sent),
      R"({"amount":30000,"paymentMethodId":12,"accountNumber":"09123","accountName":"U Ba"})");
  EXPECT_EQ(PromptText(), burmese::Display(texts::kWithdrawSent));
  EXPECT_FALSE(Active(menu().WithdrawlSettingPanel1));
}

TEST_F(WithdrawalTest, MethodsThatCannotLoadCloseTheScreenWithTheStatus) {
  Balance(50000);
  Script(kWithdrawMethods, 502, "");
  OpenLobby();
  OpenWithdrawal();
  t.Seconds(0.5f);
  EXPECT_TRUE(PromptShown());
  // The status line is followed directly by the status code, with no space between them, so 502
  // appears twice.
  EXPECT_EQ(PromptText(), "HTTP/1.1 502 Bad Gateway502");
  EXPECT_TRUE(t.log.Contains("Account generate failed: HTTP/1.1 502 Bad Gateway"));
  EXPECT_FALSE(Active(menu().WithdrawlSettingPanel1));
}

TEST_F(WithdrawalTest, MethodsThatDoNotParseCloseTheScreenWithTheReason) {
  Balance(50000);
  // The id is text where a number is expected, so the reply is valid JSON but cannot be read as a
  // list of methods.
  Script(kWithdrawMethods, 200, R"({"data":[{"id":"eleven"}]})");
  OpenLobby();
  WithdrawlBurmese& w = OpenWithdrawal();
  t.Seconds(0.5f);
  EXPECT_TRUE(PromptShown());
  // The wording comes from the parser, so only the name of the offending field is looked for. The
  // whole prompt is printed if it is missing.
  EXPECT_NE(PromptText().find("id"), std::string::npos) << PromptText();
  EXPECT_TRUE(t.log.Contains("Failed to parse response: "));
  EXPECT_FALSE(Active(menu().WithdrawlSettingPanel1));
  // A reply that fails part way must leave no ids behind, or they would no longer match the
  // dropdown's entries.
  EXPECT_TRUE(w.paymentTypeIds.empty());
}

// Runs each history test in a zone 6:30 ahead of UTC, so that the local dates expected below don't
// depend on the machine. The zone belongs to the whole process and has to be put back afterwards.
class HistoryTest : public WalletTest {
 protected:
  void SetUp() override {
    WalletTest::SetUp();
    const char* tz = std::getenv("TZ");
    // Held as a copy, because setenv may change the text behind the pointer. No value records that
    // the variable was not set, which TearDown treats differently from empty text.
    savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "MMT-6:30", 1);
    tzset();
  }
  void TearDown() override {
    if (savedTz_)
      setenv("TZ", savedTz_->c_str(), 1);
    else
      unsetenv("TZ");
    // The C library keeps the zone it last read, so it has to read the restored variable before
    // other tests convert a time.
    tzset();
    WalletTest::TearDown();
  }
  std::optional<std::string> savedTz_;
};

TEST_F(HistoryTest, RowsShowEachRequestAndTheirDetailsOpenThePopUp) {
  // The first row has a null id, and the second lacks the account name and number, so the list has
  // to cope with both gaps without dropping a row.
  platform::JsonValue content =
      platform::JsonValue::array({{{"transactionId", nullptr},
                                   {"amount", 10000},
                                   {"statusMessage", "စောင့်ဆိုင်းဆဲ"},
                                   {"updatedAt", "2026-01-31T20:00:00Z"},
                                   {"accountName", "U Ba"},
                                   {"accountNumber", "09123"}},
                                  {{"transactionId", 880000002},
                                   {"amount", 12500.5},
                                   {"statusMessage", "ok"},
                                   {"updatedAt", "2026-02-02T01:02:03Z"}}});
  Script("/api/v1/user/main-balance-transactions?transactionType=WITHDRAW", 200,
         platform::JsonValue{{"data", {{"content", content}}}}.dump());
  OpenLobby();
  Menu("TransactionSettinngShowPopup");
  auto& history = Controller<WithdrawlHistory>(menu().TransactionSettingPanel);
  t.Seconds(0.3f);
  ASSERT_EQ(history.TransactionContent->childCount(), 2);
  engine::GameObject* first = history.TransactionContent->GetChild(0);
  auto cell = [](engine::GameObject* row, const char* path) {
    return row->Find(path)->GetComponent<engine::Text>()->text;
  };
  // A null id leaves the cell empty; it does not show as "null" or 0.
  EXPECT_EQ(cell(first, "Code/CodeText"), "");
  EXPECT_EQ(cell(first, "Amount/AmountText"), "10000");
  // 20:00 UTC on 31 January is 02:30 on 1 February in the zone set above.
  EXPECT_EQ(cell(first, "Date/DateText"), "01/02/2026");
  EXPECT_EQ(cell(first, "Status/StatusText"), burmese::Display("စောင့်ဆိုင်းဆဲ"));
  EXPECT_EQ(cell(first, "BankCard/BankCardText"), burmese::Display(texts::kBankCardCell));
  engine::GameObject* second = history.TransactionContent->GetChild(1);
  EXPECT_EQ(cell(second, "Code/CodeText"), "880000002");
  // The fraction is kept where there is one, while the whole amount in the first row shows no
  // decimals.
  EXPECT_EQ(cell(second, "Amount/AmountText"), "12500.5");

  ASSERT_TRUE(first->Find("Details")->GetComponent<engine::Button>()->Press());
  t.Seconds(0.4f);
  engine::GameObject* panel = engine::GameObject::FindByPath("Canvas/WithdrawDetailPanel", true);
  ASSERT_NE(panel, nullptr);
  auto& info = *engine::GameObject::FindByPath("Canvas/WithdrawlInfoClose")
                    ->GetComponent<WithdrawlInfoClose>();
  EXPECT_TRUE(info.WithdrawDetailPanel->activeSelf());
  EXPECT_EQ(Text(info.Date),
            burmese::Display(std::string(texts::kDetailDate) + "2026-02-01 02.30.00"));
  // The status label and its value are converted separately and then joined, whereas the date and
  // phone are joined first and converted as one text. The expected strings have to be built the
  // same way.
  EXPECT_EQ(Text(info.Status),
            burmese::Display(texts::kDetailStatus) + burmese::Display("စောင့်ဆိုင်းဆဲ"));
  EXPECT_EQ(Text(info.Phone), burmese::Display(std::string(texts::kDetailPhone) + "09123"));
  info.WithdrawDetaillCloseePopup();
  t.Seconds(0.4f);
  EXPECT_FALSE(info.WithdrawDetailPanel->activeSelf());

  Menu("CloseTransactionPopup");
  t.Frames(1);
  // Closing empties the list, so the next opening can't add its rows below old ones.
  EXPECT_EQ(history.TransactionContent->childCount(), 0);
}

// Unlike the withdrawal screen, a failed load here brings up no prompt: the list stays empty, the
// failure goes to the log, and the loading screen must still be taken down.
TEST_F(HistoryTest, AHistoryThatCannotLoadStaysEmptyAndOnlyLogs) {
  Script("/api/v1/user/main-balance-transactions?transactionType=WITHDRAW", 500, "");
  OpenLobby();
  Menu("TransactionSettinngShowPopup");
  auto& history = Controller<WithdrawlHistory>(menu().TransactionSettingPanel);
  t.Seconds(0.3f);
  EXPECT_EQ(history.TransactionContent->childCount(), 0);
  EXPECT_FALSE(PromptShown());
  EXPECT_TRUE(t.log.Contains("Account generate failed: "));
  EXPECT_FALSE(Active(login->LoadingScreen));
}

}  // namespace
}  // namespace wallet::testing
