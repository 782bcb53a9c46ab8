// The wallet as a player uses it: the real client, headless, driven request by request against
// a sandbox on loopback that this test runs, acting as the operator between requests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "burmese/display.h"
#include "sandbox/admin.h"
#include "sandbox/log.h"
#include "sandbox/server.h"
#include "tests/integration/support/client_process.h"
#include "tests/integration/support/driver_session.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class WalletDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox::SetLogLevel(sandbox::LogLevel::Error);
    folder = integration::FreshTestFolder("casino-wallet-");
    sandbox::ServerOptions options;
    options.databasePath = (folder / "sandbox.db").string();
    options.pbkdf2Iterations = 1000;
    options.welcomeBonus = 0;
    port = server.Start(options);
    const std::string base = "127.0.0.1:" + std::to_string(port);
    client = std::make_unique<integration::DriverSession>(
        CASINO_BINARY,
        std::vector<std::string>{"--headless", "--data-dir", (folder / "data").string(),
                                 "--cache-dir", (folder / "cache").string(), "--api",
                                 "http://" + base + "/", "--ws", "ws://" + base + "/api/v1/ws",
                                 "--game-ws", "ws://" + base, "--agent-code", "SANDBOX"},
        (folder / "client.log").string());
  }
  void TearDown() override {
    client.reset();
    if (HasFailure()) {
      // The client's log says what the player saw; keep it in the test's output.
      std::ifstream log(folder / "client.log");
      std::cerr << "---- client log ----\n" << log.rdbuf() << "\n";
    }
    server.Stop();
    sandbox::SetLogLevel(sandbox::LogLevel::Info);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // Sends a request that must succeed, and returns its reply.
  json Do(const std::string& request) {
    json reply = client->Send(request);
    EXPECT_TRUE(reply["ok"].get<bool>()) << request << " -> " << reply.dump();
    return reply;
  }
  std::string TextOf(const std::string& path) {
    json reply = Do("text " + path);
    return reply.contains("text") ? reply["text"].get<std::string>() : std::string();
  }
  sandbox::AdminResult Admin(const std::string& action, json body = json::object()) {
    body["userId"] = userId;
    return server.admin().Handle(action, body);
  }
  json User() {
    sandbox::AdminResult users = server.admin().Handle("users", json::object());
    for (const auto& u : users.data)
      if (u["id"] == userId) return u;
    return {};
  }
  static std::string Whole(const json& value) { return std::to_string(value.get<std::int64_t>()); }
  // The four lobby balance labels beside the sandbox's four balances.
  void ExpectLabelsMatchTheSandbox() {
    json user = User();
    EXPECT_EQ(TextOf("//TopBar//Amount"), Whole(user["amount"]));
    EXPECT_EQ(TextOf("//TopBar//Gold"), Whole(user["gold"]));
    EXPECT_EQ(TextOf("//TopBar//BotBank1"), Whole(user["bank"]));
    EXPECT_EQ(TextOf("//TopBar//BotGoldbank1"), Whole(user["bankGold"]));
  }
  void EnterAsGuest() {
    Do("wait_for //LoginLoading disappears 60");
    Do("tap //UserQuitLogin");
    Do("wait_for //AgentInviteCodePanel appears 10");
    Do("wait 0.5");
    Do("tap //AgentInviteCodePanel//UserLoginWithoutAgentCode");
    Do("wait_for //LoginPage disappears 60");
    sandbox::AdminResult users = server.admin().Handle("users", json::object());
    ASSERT_EQ(users.data.size(), 1u);
    userId = users.data[0]["id"];
  }
  void Transfer(const std::string& direction, int amount) {
    Do("tap //" + direction);
    // The field shows "0"; typing goes on after it.
    Do("type //Money/moneyInput " + std::to_string(amount));
    Do("tap //ConfirmChanges");
    Do("wait_for //ImmediatePanel appears 30");
    Do("wait 0.4");
  }
  void CloseMessage() {
    Do("tap //ImmediateObject/ImmediateCloseePopup");
    Do("wait_for //ImmediatePanel disappears 5");
  }

  sandbox::Server server;
  std::uint16_t port = 0;
  fs::path folder;
  std::unique_ptr<integration::DriverSession> client;
  std::string userId;
};

TEST_F(WalletDriveTest, DepositWithdrawalHistoryAndTransfersAgreeWithTheSandbox) {
  EnterAsGuest();
  ASSERT_FALSE(userId.empty());
  const std::int64_t start = User()["amount"];

  // Deposit 5000: announced with the payer's name and the receipt digits, pending until the
  // operator approves it, then shown by the lobby's next poll.
  Do("tap //Menu/DepositSettinngShowPopup");
  Do("wait_for //PaymentTypesContent/PaymentTypes_0[@component=PaymentTypesData] appears 30");
  Do("tap //PaymentTypesContent/PaymentTypes_0");
  Do("type //DepositAmountInput 5000");
  Do("tap //ConfirmNext");
  Do("wait_for //DepsoitSettingPanel2 appears 5");
  Do("wait 0.4");
  Do("type //DepositerName \"Mg Mg\"");
  Do("type //LastDigits 12345");
  Do("tap //DepositMoney");
  Do("wait_for //DepsoitSettingPanel2 disappears 30");
  EXPECT_EQ(TextOf("//ErrorPromptWindow/ErrorText"), burmese::Display("ငွေသွင်းအောင်မြင်ပါသည်"));
  sandbox::AdminResult pending = Admin("wallet-requests");
  ASSERT_TRUE(pending.ok());
  ASSERT_EQ(pending.data.size(), 1u);
  EXPECT_EQ(pending.data[0]["amount"], 5000.0);
  EXPECT_EQ(pending.data[0]["accountName"], "Mg Mg");
  EXPECT_EQ(pending.data[0]["transactionCode"], 12345);
  EXPECT_EQ(pending.data[0]["paymentName"], "KBZ Pay");
  EXPECT_EQ(pending.data[0]["status"], "PENDING");
  EXPECT_EQ(User()["amount"], start);
  ASSERT_TRUE(Admin("approve-deposit", {{"id", pending.data[0]["id"]}}).ok());
  Do("wait_for //TopBar//Amount text \"" + std::to_string(start + 5000) + "\" 120");
  Do("tap //ErrorConfirm");
  Do("tap //DepositSettingObject1/CloseDepositPopup");
  Do("wait_for //DepsoitSettingPanel1 disappears 5");

  // The payout account, then a withdrawal of 10000: taken from the main balance at once.
  Do("tap //Menu/WithdrawlSettinngShowPopup");
  Do("wait_for //WithdrawlSettingObject1//CurrentBalance text \"" + std::to_string(start + 5000) +
     "\" 30");
  Do("tap //WithdrawlSettingObject1/WithdrawlSettinngShowPopup2");
  Do("wait_for //WithdrawlSettingPanel2 appears 5");
  Do("wait 0.4");
  Do("type //BankNameinputField \"U Ba\"");
  Do("type //PhoneNumberinputField 09123456");
  Do("tap //ConfirmBank");
  Do("wait_for //WithdrawlSettingPanel2 disappears 5");
  Do("tap //WithdrawlSettingObject1/Amount");
  Do("key backspace");
  Do("type //WithdrawlSettingObject1/Amount 10000");
  Do("tap //WithdrawMoney");
  Do("wait_for //WithdrawlSettingPanel1 disappears 30");
  EXPECT_EQ(User()["amount"], start + 5000 - 10000);
  Do("tap //ErrorConfirm");

  // The history lists it as pending, with its detail.
  Do("tap //Menu/TransactionSettinngShowPopup");
  Do("wait_for //HistoryRow_0 appears 30");
  EXPECT_EQ(TextOf("//HistoryRow_0/Amount/AmountText"), "10000");
  EXPECT_EQ(TextOf("//HistoryRow_0/Code/CodeText"), "");
  EXPECT_EQ(TextOf("//HistoryRow_0/Status/StatusText"), burmese::Display("စောင့်ဆိုင်းဆဲ"));
  Do("tap //HistoryRow_0/Details");
  Do("wait_for //WithdrawDetailPanel appears 5");
  Do("wait 0.4");
  EXPECT_EQ(TextOf("//WithdrawDetailObject/Phone"), burmese::Display("ဖုန်းနံပါတ်: 09123456"));
  Do("screenshot " + (folder / "history.png").string());
  Do("tap //WithdrawDetailObject/WithdrawDetaillCloseePopup");
  Do("wait_for //WithdrawDetailPanel disappears 5");
  Do("tap //TransactionSettingObject/CloseTransactionPopup");
  Do("wait_for //TransactionSettingPanel disappears 5");

  // Main to bank and back: the lobby's four labels end equal to the sandbox's four balances.
  Do("tap //Menu/BankBoxShowPopup");
  Do("wait 0.5");
  Transfer("OpenMainToBankMoney", 20000);
  CloseMessage();
  Transfer("OpenBankToMainMoney", 5000);
  CloseMessage();
  EXPECT_EQ(User()["bank"], 15000);
  ExpectLabelsMatchTheSandbox();

  // The operator empties the main balance behind the client's back: a transfer larger than the
  // source is refused by the sandbox and changes nothing on either side.
  ASSERT_TRUE(Admin("set-balance", {{"amount", 100}}).ok());
  const json before = User();
  const std::string shownAmount = TextOf("//TopBar//Amount");
  const std::string shownBank = TextOf("//TopBar//BotBank1");
  Transfer("OpenMainToBankMoney", 5000);
  EXPECT_EQ(TextOf("//ImmediateObject/PromptText"), burmese::Display("တစ်ခုခုမှားနေပါသည်"));
  CloseMessage();
  EXPECT_EQ(User(), before);
  // The lobby's own polling may meanwhile show the operator's new main balance, never a moved one.
  const std::string amountNow = TextOf("//TopBar//Amount");
  EXPECT_TRUE(amountNow == shownAmount || amountNow == "100") << amountNow;
  EXPECT_EQ(TextOf("//TopBar//BotBank1"), shownBank);
  EXPECT_EQ(client->Finish(), 0);
}

}  // namespace
