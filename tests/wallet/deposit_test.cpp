// The deposit screen: method buttons from the server, preselection by the first picture to
// arrive, the amount rule and the deposit request with the polling after it.
#include <gtest/gtest.h>

#include "burmese/display.h"
#include "burmese/label_sets.h"
#include "engine/application.h"
#include "platform/json/json_record.h"
#include "session/global_value_manager.h"
#include "tests/wallet/wallet_fixture.h"
#include "wallet/depo_panel.h"
#include "wallet/wallet_label_sets.h"
#include "wallet/wallet_texts.h"

namespace wallet::testing {
namespace {

using session::testing::BodyOf;
using session::testing::CountTo;
using session::testing::LastTo;

std::string Methods() {
  platform::JsonValue data =
      platform::JsonValue::array({{{"id", 7},
                                   {"paymentName", "KBZ Pay"},
                                   {"imgUrl", "https://pics.example.test/kbz.png"},
                                   {"paymentNumber", "0911"},
                                   {"paymentAdminName", "U Aung"}},
                                  {{"id", 9},
                                   {"paymentName", "Wave"},
                                   {"imgUrl", "https://pics.example.test/wave.png"},
                                   {"paymentNumber", "0977"},
                                   {"paymentAdminName", "Daw Hla"}}});
  return platform::JsonValue{{"data", data}}.dump();
}

class DepositTest : public WalletTest {
 protected:
  DepoPanel& OpenDeposit() {
    Menu("DepositSettinngShowPopup");
    return Controller<DepoPanel>(menu().DepsoitSettingPanel1);
  }
  int Buttons(DepoPanel& d) {
    int live = 0;
    for (const auto& child : d.PaymentTypesContent->children())
      if (!child->destroyPending()) ++live;
    return live;
  }
};

TEST_F(DepositTest, TheMethodWhosePictureArrivesFirstIsPreselectedAndATapSelectsAnother) {
  Script(kMethods, 200, Methods());
  http.Script(platform::HttpMethod::Get, "/kbz.png", {200, PngBody(10), 30});
  http.Script(platform::HttpMethod::Get, "/wave.png", {200, PngBody(200), 2});
  OpenLobby();
  DepoPanel& d = OpenDeposit();
  t.Seconds(1.0f);
  EXPECT_EQ(Buttons(d), 2);
  EXPECT_EQ(session::GlobalValueManager::paymenttype, 9);
  EXPECT_EQ(Text(d.SelectedPaymentName), "Wave");
  EXPECT_EQ(Text(d.BankName), "Daw Hla");
  EXPECT_EQ(Text(d.BankNumber), "0977");
  ASSERT_TRUE(d.ImageToShown->sprite);
  EXPECT_EQ(d.ImageToShown->sprite->pixels[0], 200);

  // The first button, once its picture came, selects its method.
  engine::GameObject* first = d.PaymentTypesContent->GetChild(0);
  ASSERT_TRUE(first->GetComponent<engine::Button>()->Press());
  EXPECT_EQ(session::GlobalValueManager::paymenttype, 7);
  EXPECT_EQ(Text(d.BankName), "U Aung");
  EXPECT_EQ(d.ImageToShown->sprite->pixels[0], 10);

  d.CopyNumber();
  EXPECT_EQ(engine::Application::clipboard(), "0911");
  EXPECT_EQ(PromptText(), burmese::Display(texts::kNumberCopied));
}

TEST_F(DepositTest, TheFixedLabelsAreWrittenWhenTheScreenIsCreated) {
  Script(kMethods, 200, Methods());
  OpenLobby();
  OpenDeposit();
  auto* labels = menu().DepositSettingObject1->GetComponent<DepoDrawTextToBurmese>();
  ASSERT_NE(labels, nullptr);
  const engine::Weak<engine::Text>* fields[] = {
      &labels->Copy1,     &labels->Copy2,    &labels->BankAcc,     &labels->BankPhone,
      &labels->SixDigits, &labels->UserName, &labels->DepoBalance, &labels->LongText};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    SCOPED_TRACE(burmese::labels::kDepositPanel[i].element);
    ASSERT_TRUE(*fields[i]);
    EXPECT_EQ((*fields[i])->text, burmese::Display(burmese::labels::kDepositPanel[i].burmese));
    EXPECT_TRUE((*fields[i])->isBurmese);
  }
  EXPECT_FALSE(t.log.Contains("No element for the label"));
}

TEST_F(DepositTest, OpeningTwiceListsEachMethodOnce) {
  Script(kMethods, 200, Methods());
  OpenLobby();
  DepoPanel& d = OpenDeposit();
  t.Seconds(0.5f);
  Menu("CloseDepositPopup");
  Menu("DepositSettinngShowPopup");
  t.Seconds(0.5f);
  EXPECT_EQ(Buttons(d), 2);
  EXPECT_EQ(CountTo(http, kMethods), 2);
}

TEST_F(DepositTest, AmountBelow2000OrWithSeparatorsIsRefused) {
  Script(kMethods, 200, Methods());
  OpenLobby();
  DepoPanel& d = OpenDeposit();
  for (const char* typed : {"1999", "2,000", "2000abc", ""}) {
    SCOPED_TRACE(typed);
    DismissPrompt();
    d.DepositAmountInput->SetText(typed);
    d.ConfirmNext();
    EXPECT_TRUE(PromptShown());
    EXPECT_EQ(PromptText(), burmese::Display(texts::kDepositMinimum));
    EXPECT_FALSE(Active(menu().DepsoitSettingPanel2));
  }
  DismissPrompt();
  d.DepositAmountInput->SetText("2000");
  d.ConfirmNext();
  t.Seconds(0.4f);
  EXPECT_FALSE(PromptShown());
  EXPECT_TRUE(Active(menu().DepsoitSettingPanel2));
  EXPECT_EQ(Text(d.DepositAmount), "2000");
  EXPECT_EQ(d.amounts, 2000);
}

TEST_F(DepositTest, ADepositBeforeAnyPictureCarriesMethodZeroAndStartsThePolling) {
  Script(kMethods, 200, Methods());
  http.Script(platform::HttpMethod::Get, "/kbz.png", {200, PngBody(10), 100000});
  http.Script(platform::HttpMethod::Get, "/wave.png", {404, ""});
  Script(platform::HttpMethod::Post, kDeposit, 200, R"({"errorCode":"E1","data":null})");
  OpenLobby();
  DepoPanel& d = OpenDeposit();
  t.Seconds(0.5f);
  d.SetDepositAmount(5000);
  EXPECT_EQ(d.DepositAmountInput->text(), "5000");
  d.ConfirmNext();
  t.Seconds(0.4f);
  d.DepositerName->SetText("Mg Mg");
  d.LastDigits->SetText("12345");
  const int polls = CountTo(http, lobby::testing::kMe);
  d.DepositMoney();
  t.Seconds(0.5f);
  auto sent = LastTo(http, kDeposit);
  ASSERT_TRUE(sent);
  EXPECT_EQ(BodyOf(*sent), R"({"amount":5000,"paymentMethodDetailId":0,"accountNumber":"None",)"
                           R"("accountName":"Mg Mg","transactionCode":"12345"})");
  // An error code in a 200 answer is still an accepted deposit.
  EXPECT_EQ(PromptText(), burmese::Display(texts::kDepositSent));
  EXPECT_FALSE(Active(menu().DepsoitSettingPanel2));
  EXPECT_TRUE(Active(menu().DepsoitSettingPanel1));
  EXPECT_TRUE(login->amountShouldCalled);
  EXPECT_GT(CountTo(http, lobby::testing::kMe), polls);
}

TEST_F(DepositTest, ARefusedDepositKeepsTheSecondStepOpenAsTyped) {
  Script(kMethods, 200, Methods());
  Script(platform::HttpMethod::Post, kDeposit, 500, R"({"message":"down"})");
  OpenLobby();
  DepoPanel& d = OpenDeposit();
  d.DepositAmountInput->SetText("3000");
  d.ConfirmNext();
  t.Seconds(0.4f);
  d.DepositerName->SetText("Mg Mg");
  d.DepositMoney();
  t.Seconds(0.5f);
  EXPECT_EQ(PromptText(), burmese::Display(texts::kDepositFailed));
  EXPECT_TRUE(Active(menu().DepsoitSettingPanel2));
  EXPECT_EQ(d.DepositerName->text(), "Mg Mg");
  EXPECT_FALSE(login->amountShouldCalled);
}

TEST_F(DepositTest, MethodsThatCannotLoadCloseTheScreenWithTheError) {
  Script(kMethods, 503, "");
  OpenLobby();
  OpenDeposit();
  t.Seconds(0.5f);
  EXPECT_EQ(PromptText(), "HTTP/1.1 503 Service Unavailable (503)");
  EXPECT_FALSE(Active(menu().DepsoitSettingPanel1));
}

}  // namespace
}  // namespace wallet::testing
