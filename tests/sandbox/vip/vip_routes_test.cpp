// The lobby's VIP, bonus and game-list endpoints of the sandbox, on loopback.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "sandbox/admin.h"
#include "sandbox/log.h"
#include "sandbox/server.h"
#include "test_client.h"

namespace sandbox {
namespace {

using nlohmann::json;
using namespace sandbox::testing;

class LobbyEndpoints : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogLevel(LogLevel::Error);
    port = server.Start(Options());
    player = MakeGuest(port);
  }
  void TearDown() override {
    server.Stop();
    SetLogLevel(LogLevel::Info);
  }

  HttpResult Get(const std::string& path, const std::string& token) {
    return Http(port, "GET", path, "", PlayerHeaders(token));
  }
  HttpResult Claim(std::int64_t id, const std::string& token) {
    return Http(port, "POST", "/api/v1/user/vip/bonus/" + std::to_string(id) + "/claim", "",
                PlayerHeaders(token));
  }
  HttpResult AdminCall(const std::string& action, const json& body) {
    Headers headers = {{"X-Admin-Key", kAdminKey}, {"Content-Type", "application/json"}};
    return Http(port, "POST", "/admin/" + action, body.dump(), headers);
  }
  std::int64_t Grant(const std::string& userId, const char* type, int amount) {
    HttpResult r =
        AdminCall("bonus", {{"userId", userId}, {"bonusType", type}, {"amount", amount}});
    EXPECT_EQ(r.status, 200) << r.body;
    return r.Json()["data"]["id"].get<std::int64_t>();
  }
  double Balance(const std::string& token) {
    return Get("/api/v1/user/auth/me", token).Json()["data"]["amount"].get<double>();
  }

  virtual ServerOptions Options() {
    ServerOptions options = TestOptions();
    options.welcomeBonus = 0;
    return options;
  }

  Server server;
  std::uint16_t port = 0;
  Player player;
};

class WelcomeBonus : public LobbyEndpoints {
 protected:
  ServerOptions Options() override { return TestOptions(); }
};

TEST_F(WelcomeBonus, EachNewPlayerFindsOneDailyBonusOnce) {
  json open = Get("/api/v1/user/vip/bonus/check", player.token).Json()["data"];
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]["bonusType"], "DAILY");
  EXPECT_DOUBLE_EQ(open[0]["bonusAmount"].get<double>(), 500);
  EXPECT_EQ(Claim(open[0]["id"].get<std::int64_t>(), player.token).status, 200);
  EXPECT_TRUE(Get("/api/v1/user/vip/bonus/check", player.token).Json()["data"].empty());
}

TEST_F(LobbyEndpoints, VipProgressFollowsThePointsTheAdminSets) {
  struct Case {
    double points;
    int current, next;
  } cases[] = {{0, 0, 1}, {99.5, 0, 1}, {100, 1, 2}, {1234.9, 2, 3}, {25000, 6, 6}};
  for (const Case& c : cases) {
    ASSERT_EQ(AdminCall("vip", {{"userId", player.userId}, {"points", c.points}}).status, 200);
    HttpResult r = Get("/api/v1/user/vip", player.token);
    ASSERT_EQ(r.status, 200);
    json data = r.Json()["data"];
    EXPECT_EQ(data["vipLevels"].size(), 6u);
    EXPECT_EQ(data["vipLevels"][2]["id"], 3);
    EXPECT_EQ(data["vipLevels"][2]["points"], 2000);
    EXPECT_EQ(data["progress"]["currentVipLevelId"], c.current) << c.points;
    EXPECT_EQ(data["progress"]["nextVipLevelId"], c.next) << c.points;
    EXPECT_DOUBLE_EQ(data["progress"]["points"].get<double>(), c.points);
  }
}

TEST_F(LobbyEndpoints, ABonusIsListedUntilClaimedAndCreditsOnce) {
  EXPECT_TRUE(Get("/api/v1/user/vip/bonus/check", player.token).Json()["data"].empty());
  std::int64_t daily = Grant(player.userId, "DAILY", 150);
  std::int64_t weekly = Grant(player.userId, "WEEKLY", 300);

  json open = Get("/api/v1/user/vip/bonus/check", player.token).Json();
  ASSERT_EQ(open["data"].size(), 2u);
  EXPECT_EQ(open["data"][0]["id"], daily);
  EXPECT_EQ(open["data"][0]["bonusType"], "DAILY");
  EXPECT_EQ(open["data"][1]["bonusType"], "WEEKLY");
  EXPECT_TRUE(open["timestamp"].is_string());

  const double before = Balance(player.token);
  HttpResult first = Claim(daily, player.token);
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.Json()["data"]["claimedBonus"], true);
  EXPECT_DOUBLE_EQ(first.Json()["data"]["bonusAmount"].get<double>(), 150);
  EXPECT_DOUBLE_EQ(Balance(player.token), before + 150);

  EXPECT_EQ(Claim(daily, player.token).status, 409);
  EXPECT_DOUBLE_EQ(Balance(player.token), before + 150);
  open = Get("/api/v1/user/vip/bonus/check", player.token).Json();
  ASSERT_EQ(open["data"].size(), 1u);
  EXPECT_EQ(open["data"][0]["id"], weekly);

  // One open bonus a type: a second weekly waits for the first to be claimed.
  EXPECT_EQ(AdminCall("bonus", {{"userId", player.userId}, {"bonusType", "WEEKLY"}, {"amount", 5}})
                .status,
            409);
  EXPECT_EQ(
      AdminCall("bonus", {{"userId", player.userId}, {"bonusType", "DAILY"}, {"amount", 5}}).status,
      200);
}

TEST_F(LobbyEndpoints, ClaimsRacingForOneBonusCreditItOnce) {
  std::int64_t id = Grant(player.userId, "DAILY", 700);
  const double before = Balance(player.token);
  std::vector<std::future<int>> claims;
  for (int i = 0; i < 6; ++i) {
    claims.push_back(
        std::async(std::launch::async, [&] { return Claim(id, player.token).status; }));
  }
  int credited = 0;
  for (auto& c : claims) credited += c.get() == 200;
  EXPECT_EQ(credited, 1);
  EXPECT_DOUBLE_EQ(Balance(player.token), before + 700);
}

TEST_F(LobbyEndpoints, RefusalsOfTheBonusAndAdminCalls) {
  Player other = MakeGuest(port);
  std::int64_t mine = Grant(player.userId, "DAILY", 150);
  EXPECT_EQ(Claim(mine, other.token).status, 404);  // not theirs
  EXPECT_EQ(Claim(mine + 100, player.token).status, 404);
  EXPECT_EQ(Claim(mine, "").status, 401);
  EXPECT_EQ(Http(port, "GET", "/api/v1/user/vip/bonus/" + std::to_string(mine) + "/claim", "",
                 PlayerHeaders(player.token))
                .status,
            405);
  EXPECT_EQ(
      Http(port, "POST", "/api/v1/user/vip/bonus/1x/claim", "", PlayerHeaders(player.token)).status,
      404);
  EXPECT_EQ(Http(port, "GET", "/api/v1/user/vip", "", {}).status, 400);  // no agent code
  EXPECT_EQ(Get("/api/v1/user/vip", "not-a-token").status, 401);
  EXPECT_EQ(Balance(other.token), Balance(player.token));  // nothing credited anywhere

  for (const json& body : {json{{"userId", player.userId}, {"bonusType", "MONTHLY"}, {"amount", 5}},
                           json{{"userId", player.userId}, {"bonusType", "DAILY"}, {"amount", -5}},
                           json{{"userId", player.userId}, {"bonusType", "DAILY"}}}) {
    EXPECT_EQ(AdminCall("bonus", body).status, 400) << body;
  }
  EXPECT_EQ(AdminCall("bonus", {{"userId", 999999}, {"bonusType", "DAILY"}, {"amount", 5}}).status,
            404);
  Headers noKey = {{"Content-Type", "application/json"}};
  EXPECT_EQ(
      Http(port, "POST", "/admin/bonus", json{{"userId", player.userId}}.dump(), noKey).status,
      401);
  // The in-process admin takes the same action.
  EXPECT_TRUE(
      server.admin()
          .Handle("bonus", {{"userId", other.userId}, {"bonusType", "WEEKLY"}, {"amount", 9}})
          .ok());
}

TEST_F(LobbyEndpoints, GameListsBySeededType) {
  struct Case {
    const char* type;
    std::size_t count;
  } cases[] = {{"HOT_SLOT", 6}, {"HOT_FISHING", 3}, {"NO_SUCH_TYPE", 0}};
  for (const Case& c : cases) {
    HttpResult r = Get(
        std::string("/api/v1/user/operators/games?size=150&page=0&gameTypeId=&gameType=") + c.type,
        player.token);
    ASSERT_EQ(r.status, 200);
    json data = r.Json()["data"];
    ASSERT_EQ(data["content"].size(), c.count) << c.type;
    EXPECT_EQ(data["totalElements"], c.count);
    for (const json& game : data["content"]) {
      EXPECT_EQ(game["gameType"], c.type);
      EXPECT_FALSE(game["gameCode"].get<std::string>().empty());
      EXPECT_TRUE(
          game["imageUrl"].get<std::string>().starts_with("http://127.0.0.1:" + std::to_string(port) + "/images/games/"));
    }
  }
  json slots = Get("/api/v1/user/operators/games?size=150&page=0&gameTypeId=&gameType=HOT_SLOT",
                   player.token)
                   .Json()["data"]["content"];
  EXPECT_NE(slots[0]["jackpotBarBigImageUrl"], "");
  EXPECT_TRUE(slots[0]["jackpotBarBigTextAmount"].is_number());
  EXPECT_EQ(slots[1]["jackpotBarBigImageUrl"], "");
  EXPECT_TRUE(slots[1]["roomChance"].is_null());
  EXPECT_EQ(Get("/api/v1/user/operators/games?size=2&page=1&gameType=HOT_SLOT", player.token)
                .Json()["data"]["content"][0]["gameCode"],
            slots[2]["gameCode"]);
  EXPECT_EQ(Get("/api/v1/user/operators/games?gameType=HOT_SLOT", "").status, 401);
}

TEST_F(LobbyEndpoints, CatalogPicturesAreServedAsTheirNamesSayAndCountedPerPath) {
  std::vector<std::string> paths;
  for (const char* type : {"HOT_SLOT", "HOT_FISHING"}) {
    json content = Get(std::string("/api/v1/user/operators/games?size=150&page=0&gameType=") + type,
                       player.token)
                       .Json()["data"]["content"];
    for (const json& game : content) {
      for (const char* key : {"imageUrl", "jackpotLogoImageUrl", "jackpotBarBigImageUrl",
                              "jackpotBarSmallImageUrl"}) {
        std::string url = game[key];
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        if (url.empty()) continue;
        EXPECT_EQ(url.substr(0, base.size()), base);
        paths.push_back(url.substr(base.size()));
      }
    }
  }
  ASSERT_EQ(paths.size(), 18u);
  int jpeg = 0;
  for (const std::string& path : paths) {
    HttpResult r = Http(port, "GET", path, "", {});  // public, like a CDN's
    ASSERT_EQ(r.status, 200) << path;
    const bool isJpeg = path.ends_with(".jpg");
    jpeg += isJpeg;
    EXPECT_EQ(r.body.substr(0, isJpeg ? 2 : 4), isJpeg ? "\xFF\xD8" : "\x89PNG") << path;
  }
  EXPECT_GE(jpeg, 3);
  Http(port, "GET", paths[0], "", {});
  EXPECT_EQ(Http(port, "GET", "/images/games/none.png", "", {}).status, 404);

  json counts = AdminCall("picture-requests", json::object()).Json()["data"];
  EXPECT_EQ(counts[paths[0]], 2);
  EXPECT_EQ(counts[paths[1]], 1);
  EXPECT_EQ(counts["/images/games/none.png"], 1);
}

TEST_F(LobbyEndpoints, ProductsNameTheirIdsAsTextForThePanelAndAsNumbersForTheBar) {
  json panel = Get("/api/v1/user/operators/products?page=0&gameTypeId=&productName=", player.token)
                   .Json()["data"];
  json bar = Get("/api/v1/user/operators/products?page=0&size=30&gameTypeId=&productName=",
                 player.token)
                 .Json()["data"];
  ASSERT_EQ(panel["content"].size(), bar["content"].size());
  ASSERT_GE(panel["content"].size(), 6u);
  EXPECT_EQ(panel["size"], panel["content"].size());
  for (std::size_t i = 0; i < panel["content"].size(); ++i) {
    const json& p = panel["content"][i];
    EXPECT_TRUE(p["id"].is_string());
    EXPECT_TRUE(bar["content"][i]["id"].is_number_integer());
    const std::string logo = p["imageUrl"];
    EXPECT_TRUE(logo.starts_with("images/logos/")) << logo;
    EXPECT_EQ(Http(port, "GET", "/" + logo, "", {}).status, 200) << logo;
  }
  EXPECT_EQ(Get("/api/v1/user/operators/products?page=0", "").status, 401);
}

}  // namespace
}  // namespace sandbox
