// The wallet endpoints of the sandbox on loopback: methods and pictures, deposits decided by the
// admin, withdrawals taken at once and given back on rejection, the history, and the transfers.
#include <gtest/gtest.h>

#include "sandbox/log.h"
#include "sandbox/server.h"
#include "test_client.h"

namespace sandbox {
namespace {

using nlohmann::json;
using namespace sandbox::testing;

constexpr const char* kBase = "/api/v1/user/main-balance-transactions";

class WalletEndpoints : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogLevel(LogLevel::Error);
    port = server.Start(TestOptions());
    player = MakeGuest(port);
  }
  void TearDown() override {
    server.Stop();
    SetLogLevel(LogLevel::Info);
  }
  HttpResult Get(const std::string& path) {
    return Http(port, "GET", path, "", PlayerHeaders(player.token));
  }
  HttpResult Post(const std::string& path, const std::string& body) {
    return Http(port, "POST", path, body, PlayerHeaders(player.token));
  }
  HttpResult Admin(const std::string& action, json body) {
    body["userId"] = player.userId;
    Headers headers = {{"X-Admin-Key", kAdminKey}, {"Content-Type", "application/json"}};
    return Http(port, "POST", "/admin/" + action, body.dump(), headers);
  }
  json Me() { return Get("/api/v1/user/auth/me").Json()["data"]; }
  double Main() { return Me()["amount"].get<double>(); }

  Server server;
  std::uint16_t port = 0;
  Player player;
};

TEST_F(WalletEndpoints, MethodsCarryPicturesTheSandboxServes) {
  json details = Get(std::string(kBase) + "/payment-method-details").Json()["data"];
  ASSERT_EQ(details.size(), 3u);
  EXPECT_FALSE(details[0]["paymentNumber"].get<std::string>().empty());
  const std::string url = details[0]["imgUrl"];
  const std::size_t path = url.find("/api/v1/wallet/pictures/");
  ASSERT_TRUE(url.starts_with("http://") && path != std::string::npos) << url;
  HttpResult picture = Http(port, "GET", url.substr(path), "", {});
  EXPECT_EQ(picture.status, 200);
  EXPECT_TRUE(picture.body.starts_with("\x89PNG"));
  EXPECT_EQ(Http(port, "GET", "/api/v1/wallet/pictures/../x.png", "", {}).status, 404);
  json methods = Get(std::string(kBase) + "/payment-methods").Json()["data"];
  ASSERT_EQ(methods.size(), 3u);
  EXPECT_TRUE(methods[0].contains("createdAt"));
  EXPECT_EQ(Http(port, "GET", std::string(kBase) + "/payment-methods", "", PlayerHeaders()).status,
            401);
}

TEST_F(WalletEndpoints, ADepositIsPendingUntilApprovedAndIsCreditedOnce) {
  const double before = Main();
  HttpResult sent = Post(std::string(kBase) + "/deposit",
                         R"({"amount":5000,"paymentMethodDetailId":1,"accountNumber":"None",)"
                         R"("accountName":"Mg Mg","transactionCode":"12345"})");
  ASSERT_EQ(sent.status, 200) << sent.body;
  EXPECT_EQ(Main(), before);
  json listed = Admin("wallet-requests", json::object()).Json()["data"];
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["accountName"], "Mg Mg");
  EXPECT_EQ(listed[0]["transactionCode"], 12345);
  EXPECT_EQ(listed[0]["status"], "PENDING");
  const std::int64_t id = listed[0]["id"];

  // A game connection hears of the credit.
  Launch(port, player);
  WsClient ws;
  ASSERT_TRUE(ws.Connect(port, player.GameTarget()));
  auto opening = ws.Read();  // every game connection opens with the booked balances
  ASSERT_TRUE(opening);
  EXPECT_EQ(json::parse(*opening)["data"]["amount"].get<double>(), before);
  HttpResult approved = Admin("approve-deposit", {{"id", id}});
  ASSERT_EQ(approved.status, 200) << approved.body;
  EXPECT_EQ(Main(), before + 5000);
  auto push = ws.Read();
  ASSERT_TRUE(push);
  EXPECT_EQ(json::parse(*push)["data"]["amount"].get<double>(), before + 5000);
  EXPECT_EQ(Admin("approve-deposit", {{"id", id}}).status, 409);
  EXPECT_EQ(Admin("reject-deposit", {{"id", id}}).status, 409);
  EXPECT_EQ(Main(), before + 5000);
  EXPECT_EQ(Admin("approve-withdrawal", {{"id", id}}).status, 404);
}

TEST_F(WalletEndpoints, DepositsWithBadFieldsAreRefused) {
  for (const char* body : {R"({"amount":0,"paymentMethodDetailId":1})",
                           R"({"amount":"5000","paymentMethodDetailId":1})",
                           R"({"amount":5000,"paymentMethodDetailId":0})",
                           R"({"amount":5000,"paymentMethodDetailId":1,"accountName":7})", "[1]"}) {
    EXPECT_EQ(Post(std::string(kBase) + "/deposit", body).status, 400) << body;
  }
  EXPECT_TRUE(Admin("wallet-requests", json::object()).Json()["data"].empty());
}

TEST_F(WalletEndpoints, AWithdrawalIsTakenAtOnceAndGivenBackWhenRejected) {
  const double before = Main();
  const std::string body =
      R"({"amount":10000,"paymentMethodId":11,"accountNumber":"09123","accountName":"U Ba"})";
  ASSERT_EQ(Post(std::string(kBase) + "/withdraw", body).status, 200);
  EXPECT_EQ(Main(), before - 10000);
  json history = Get(std::string(kBase) + "?transactionType=WITHDRAW").Json()["data"]["content"];
  ASSERT_EQ(history.size(), 1u);
  EXPECT_TRUE(history[0]["transactionId"].is_null());
  EXPECT_EQ(history[0]["amount"], 10000.0);
  EXPECT_EQ(history[0]["accountNumber"], "09123");
  EXPECT_FALSE(history[0]["statusMessage"].get<std::string>().empty());
  const std::int64_t id = history[0]["id"];
  ASSERT_EQ(Admin("reject-withdrawal", {{"id", id}}).status, 200);
  EXPECT_EQ(Main(), before);
  EXPECT_EQ(Admin("reject-withdrawal", {{"id", id}}).status, 409);
  EXPECT_EQ(Main(), before);
  history = Get(std::string(kBase) + "?transactionType=WITHDRAW").Json()["data"]["content"];
  EXPECT_EQ(history[0]["status"], "REJECTED");
  EXPECT_NE(history[0]["statusMessage"], json("စောင့်ဆိုင်းဆဲ"));

  // Approval keeps the money out and gives the payout its number.
  ASSERT_EQ(Post(std::string(kBase) + "/withdraw", body).status, 200);
  history = Get(std::string(kBase) + "?transactionType=WITHDRAW").Json()["data"]["content"];
  ASSERT_EQ(Admin("approve-withdrawal", {{"id", history[0]["id"]}}).status, 200);
  EXPECT_EQ(Main(), before - 10000);
  history = Get(std::string(kBase) + "?transactionType=WITHDRAW").Json()["data"]["content"];
  EXPECT_TRUE(history[0]["transactionId"].is_number_integer());
}

TEST_F(WalletEndpoints, AWithdrawalLargerThanTheBalanceIsRefusedAndTakesNothing) {
  const double before = Main();
  json body = {{"amount", static_cast<std::int64_t>(before) + 1},
               {"paymentMethodId", 11},
               {"accountNumber", "09123"},
               {"accountName", "U Ba"}};
  HttpResult refused = Post(std::string(kBase) + "/withdraw", body.dump());
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.Json()["message"], "Insufficient balance");
  EXPECT_EQ(Main(), before);
  EXPECT_TRUE(
      Get(std::string(kBase) + "?transactionType=WITHDRAW").Json()["data"]["content"].empty());
}

TEST_F(WalletEndpoints, TransfersMoveBetweenTheSidesAndRefuseBadAmounts) {
  json me = Me();
  const double main = me["amount"], gold = me["gold"];
  HttpResult toBank = Post("/api/v1/user/bank/money/deposit", R"({"amount":"5000"})");
  ASSERT_EQ(toBank.status, 200) << toBank.body;
  EXPECT_EQ(toBank.Json()["data"]["amount"], main - 5000);
  EXPECT_EQ(toBank.Json()["data"]["bank"], 5000.0);
  ASSERT_EQ(Post("/api/v1/user/bank/money/withdraw", R"({"amount":"2000"})").status, 200);
  ASSERT_EQ(Post("/api/v1/user/bank/gold/deposit", R"({"amount":"300"})").status, 200);
  HttpResult back = Post("/api/v1/user/bank/gold/withdraw", R"({"amount":"100"})");
  ASSERT_EQ(back.status, 200);
  EXPECT_EQ(back.Json()["data"]["gold"], gold - 200);
  EXPECT_EQ(back.Json()["data"]["bankGold"], 200.0);

  const json after = Me();
  for (const char* body :
       {R"({"amount":5000})", R"({"amount":"-5"})", R"({"amount":"0"})", R"({"amount":"12a"})",
        R"({"amount":""})", R"({})", R"({"amount":"3001"})"}) {
    HttpResult refused = Post("/api/v1/user/bank/money/withdraw", body);
    EXPECT_EQ(refused.status, 400) << body;
    EXPECT_TRUE(refused.Json()["data"].is_null());
  }
  EXPECT_EQ(Me(), after);
  EXPECT_EQ(
      Http(port, "GET", "/api/v1/user/bank/money/deposit", "", PlayerHeaders(player.token)).status,
      405);
}

}  // namespace
}  // namespace sandbox
