// The bank box: the slider and field rules, direction changes, the request, the local apply and
// the lobby's labels from the answer, and one transfer at a time.
#include <gtest/gtest.h>

#include "burmese/display.h"
#include "burmese/label_sets.h"
#include "engine/application.h"
#include "platform/json/json_record.h"
#include "session/rest_call.h"
#include "session/settings_keys.h"
#include "tests/wallet/wallet_fixture.h"
#include "wallet/bank_card_panel.h"
#include "wallet/bank_panel_controller.h"
#include "wallet/wallet_label_sets.h"
#include "wallet/wallet_texts.h"

namespace wallet::testing {
namespace {

namespace keys = session::keys;
using session::testing::BodyOf;
using session::testing::CountTo;
using session::testing::LastTo;

std::string Changed(double amount, double bank, double gold, double bankGold) {
  return platform::JsonValue{
      {"data",
       {{"id", "42"}, {"amount", amount}, {"bank", bank}, {"gold", gold}, {"bankGold", bankGold}}}}
      .dump();
}

class BankPanelTest : public WalletTest {
 protected:
  BankPanelController& OpenBank(const std::string& main, const std::string& bank,
                                const std::string& gold = "0", const std::string& bankGold = "0") {
    settings.SetString(keys::UserBalance, main);
    settings.SetString(keys::UserBank, bank);
    settings.SetString(keys::UserGold, gold);
    settings.SetString(keys::UserGoldBank, bankGold);
    Menu("BankBoxShowPopup");
    return Controller<BankPanelController>(menu().BankBoxPanel);
  }
  void SetUp() override {
    WalletTest::SetUp();
    OpenLobby();
  }
};

TEST_F(BankPanelTest, ShowingReadsTheStoredBalancesAndOpensMoneyToBank) {
  BankPanelController& b = OpenBank("5000", "250.5", "30", "abc");
  EXPECT_TRUE(b.Money->activeSelf());
  EXPECT_FALSE(b.Gold->activeSelf());
  EXPECT_EQ(b.moneyMode, TransferMode::MainToBank);
  EXPECT_EQ(Text(b.currentBalance), "5000");
  EXPECT_EQ(Text(b.bankBalance), "250.5");
  EXPECT_EQ(Text(b.goldBankBalance), "0");
  EXPECT_EQ(b.moneySlider->maxValue(), 5000.0f);
}

TEST_F(BankPanelTest, TheFixedLabelsAreWrittenWhenTheBoxIsCreated) {
  OpenBank("0", "0");
  auto* labels = menu().BankBoxObject->GetComponent<BankPanelToBurmese>();
  ASSERT_NE(labels, nullptr);
  const engine::Weak<engine::Text>* fields[] = {
      &labels->CurrehtBalanceText, &labels->BankBalanceText, &labels->GoldCurrentBalanceText,
      &labels->GoldBankBalanceText, &labels->AmountText};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    SCOPED_TRACE(burmese::labels::kBankPanel[i].element);
    ASSERT_TRUE(*fields[i]);
    EXPECT_EQ((*fields[i])->text, burmese::Display(burmese::labels::kBankPanel[i].burmese));
  }
}

TEST_F(BankPanelTest, SelectingABankIconDarkensItAndLightensTheOthers) {
  Menu("WithdrawlSettinngShowPopup2");
  ASSERT_EQ(BankIcons::Bankicons.size(), 4u);
  BankIcons* first = BankIcons::Bankicons[0];
  BankIcons* third = BankIcons::Bankicons[2];
  EXPECT_EQ(first->image->sprite, first->blackSprite);  // selected at start
  EXPECT_EQ(third->image->sprite, third->whiteSprite);
  engine::PointerEvent tap;
  third->OnPointerClick(tap);
  EXPECT_EQ(first->image->sprite, first->whiteSprite);
  EXPECT_EQ(third->image->sprite, third->blackSprite);
}

TEST_F(BankPanelTest, SliderTiesGoToEvenAndThePreviewFollows) {
  BankPanelController& b = OpenBank("5000", "100");
  b.moneySlider->SetValue(2.5f);
  EXPECT_EQ(b.pendingMoneyTransfer, 2);
  b.moneySlider->SetValue(3.5f);
  EXPECT_EQ(b.pendingMoneyTransfer, 4);
  EXPECT_EQ(b.moneyInput->text(), "4");
  EXPECT_EQ(Text(b.currentBalance), "4996");
  EXPECT_EQ(Text(b.bankBalance), "104");
}

TEST_F(BankPanelTest, TypedAmountsAreClampedAndLettersCountAsZero) {
  BankPanelController& b = OpenBank("5000", "100");
  b.moneyInput->SetText("99999999");
  EXPECT_EQ(b.pendingMoneyTransfer, 5000);
  EXPECT_EQ(b.moneySlider->value(), 5000.0f);
  EXPECT_EQ(b.moneyInput->text(), "5000");
  b.moneyInput->SetText("abc");
  EXPECT_EQ(b.pendingMoneyTransfer, 0);
  EXPECT_EQ(Text(b.currentBalance), "5000");
  EXPECT_EQ(Text(b.bankBalance), "100");
}

TEST_F(BankPanelTest, AllInNeverTakesMoreThanTheSourceHolds) {
  BankPanelController& b = OpenBank("1234.6", "0");
  EXPECT_EQ(b.moneySlider->maxValue(), 1234.0f);
  b.SetAllMoney();
  EXPECT_EQ(b.pendingMoneyTransfer, 1234);
  b.moneyInput->SetText("1500");
  EXPECT_EQ(b.pendingMoneyTransfer, 1234);
  b.CancelAllMoney();
  EXPECT_EQ(b.pendingMoneyTransfer, 0);
}

TEST_F(BankPanelTest, AnEmptySourceAllowsNoTransfer) {
  BankPanelController& b = OpenBank("0", "0");
  EXPECT_EQ(b.moneySlider->maxValue(), 0.0f);
  b.SetAllMoney();
  EXPECT_EQ(b.pendingMoneyTransfer, 0);
  b.ConfirmChanges();
  t.Seconds(0.4f);
  EXPECT_EQ(Text(b.PromptText), burmese::Display(texts::kTransferAmountMissing));
  EXPECT_TRUE(Active(menu().ImmediatePanel));
  EXPECT_EQ(CountTo(http, kMoneyToBank), 0);
  EXPECT_TRUE(t.log.Contains("Money transfer amount is 0 or less"));
}

TEST_F(BankPanelTest, ChangingDirectionDropsThePendingAmount) {
  BankPanelController& b = OpenBank("8000", "6000");
  b.moneySlider->SetValue(5000);
  EXPECT_EQ(b.pendingMoneyTransfer, 5000);
  b.OpenBankToMainMoney();
  EXPECT_EQ(b.pendingMoneyTransfer, 0);
  EXPECT_EQ(b.moneyInput->text(), "0");
  EXPECT_EQ(b.moneySlider->maxValue(), 6000.0f);
  b.ConfirmChanges();
  EXPECT_EQ(CountTo(http, kMoneyFromBank), 0);
  EXPECT_EQ(Text(b.PromptText), burmese::Display(texts::kTransferAmountMissing));
}

TEST_F(BankPanelTest, ATransferSendsTheAmountAsTextAppliesItOnceAndSetsTheLobbyLabels) {
  http.Script(platform::HttpMethod::Post, kMoneyToBank, {200, Changed(3000, 2100, 30, 4), 5});
  BankPanelController& b = OpenBank("5000", "100");
  b.moneyInput->SetText("2000");
  b.ConfirmChanges();
  b.ConfirmChanges();  // while the first is on its way
  t.Seconds(0.5f);
  EXPECT_EQ(CountTo(http, kMoneyToBank), 1);
  auto sent = LastTo(http, kMoneyToBank);
  ASSERT_TRUE(sent);
  EXPECT_EQ(BodyOf(*sent), R"({"amount":"2000"})");
  EXPECT_TRUE(t.log.Contains("Sending Money Amount: 2000"));
  EXPECT_EQ(b.mainMoney, 3000);
  EXPECT_EQ(b.bankMoney, 2100);
  EXPECT_EQ(settings.Saved().GetString(keys::UserBalance, ""), "3000");
  EXPECT_EQ(settings.Saved().GetString(keys::UserBank, ""), "2100");
  EXPECT_EQ(Text(b.PromptText), burmese::Display(texts::kTransferDone));
  EXPECT_EQ(Text(login->Amount), "3000");
  EXPECT_EQ(Text(login->CurrentBalance), "3000");
  EXPECT_EQ(Text(login->BotBank1), "2100");
  EXPECT_EQ(Text(login->BotGoldbank1), "4");
  EXPECT_EQ(b.pendingMoneyTransfer, 0);
  EXPECT_FALSE(b.transferRunning());

  // The other way: afterwards the slider reaches the new bank balance.
  Script(platform::HttpMethod::Post, kMoneyFromBank, 200, Changed(3100, 2000, 30, 4));
  b.OpenBankToMainMoney();
  EXPECT_EQ(b.moneySlider->maxValue(), 2100.0f);
  b.moneyInput->SetText("100");
  b.ConfirmChanges();
  t.Seconds(0.5f);
  EXPECT_EQ(b.bankMoney, 2000);
  EXPECT_EQ(b.moneySlider->maxValue(), 2000.0f);
}

TEST_F(BankPanelTest, GoldGoesToTheGoldEndpointAndAFailureChangesNothing) {
  Script(platform::HttpMethod::Post, kGoldToBank, 400, R"({"message":"Insufficient balance"})");
  BankPanelController& b = OpenBank("5000", "0", "300", "0");
  b.OpenMainToBankGold();
  EXPECT_TRUE(b.Gold->activeSelf());
  EXPECT_FALSE(b.Money->activeSelf());
  b.goldInput->SetText("250");
  b.ConfirmChanges();
  t.Seconds(0.5f);
  EXPECT_EQ(CountTo(http, kGoldToBank), 1);
  EXPECT_EQ(Text(b.PromptText), burmese::Display(session::kSomethingWrongMessage));
  EXPECT_EQ(b.mainGold, 300);
  EXPECT_EQ(b.bankGold, 0);
  EXPECT_TRUE(t.log.Contains("Status Code: 400"));
}

TEST_F(BankPanelTest, WithoutNetworkNothingIsSent) {
  BankPanelController& b = OpenBank("5000", "0");
  t.app().reachability = engine::NetworkReachability::NotReachable;
  b.moneyInput->SetText("100");
  b.ConfirmChanges();
  t.Seconds(0.4f);
  EXPECT_EQ(CountTo(http, kMoneyToBank), 0);
  EXPECT_EQ(Text(b.PromptText), burmese::Display(session::kNoInternetMessage));
  EXPECT_FALSE(b.transferRunning());
}

}  // namespace
}  // namespace wallet::testing
