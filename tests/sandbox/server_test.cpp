// The sandbox on loopback, driven with plain Beast clients: REST, game server, broker, admin.
#include "sandbox/server.h"

#include <gtest/gtest.h>

#include "sandbox/admin.h"
#include "sandbox/crypto.h"
#include "sandbox/log.h"
#include "sandbox/stomp_frame.h"
#include "test_client.h"

namespace sandbox {
namespace {

using nlohmann::json;
using namespace sandbox::testing;
using namespace std::string_literals;

// GoogleTest builds a new fixture, and with it a new Server, for each test. SetUp gets its
// settings from the virtual Options, so a derived fixture can change them without repeating the
// start and stop steps.
class SandboxServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The level is set by a free function and not on the server object, so TearDown has to put it
    // back.
    SetLogLevel(LogLevel::Error);
    port = server.Start(Options());
  }
  void TearDown() override {
    server.Stop();
    SetLogLevel(LogLevel::Info);
  }
  virtual ServerOptions Options() { return TestOptions(); }

  // The empty default token is for calls made before a login, such as register.
  HttpResult Post(const std::string& path, const std::string& body, const std::string& token = {}) {
    return Http(port, "POST", path, body, PlayerHeaders(token));
  }
  HttpResult Get(const std::string& path, const std::string& token) {
    return Http(port, "GET", path, "", PlayerHeaders(token));
  }
  // Opens the player's game connection and takes the balance push every connection opens with.
  json OpenGame(WsClient& ws, const Player& p) {
    // A refused handshake or a missing push gives a null json, and unreadable text a discarded
    // one. Neither contains any key, so callers can check contains("data") for all three failures.
    if (!ws.Connect(port, p.GameTarget())) return json();
    auto text = ws.Read();
    return text ? json::parse(*text, nullptr, false) : json();
  }
  // Returns the next message on the connection, whatever it is. A balance push that was not read
  // before the call, or that the server sends ahead of the result, comes back in place of the spin
  // result.
  json Spin(WsClient& ws, const Player& p, int bet, const char* type = "MAIN_BALANCE") {
    ws.SendText(json{{"event", "spin"}, {"userId", p.userId}, {"bet", bet}, {"type", type}}.dump());
    auto text = ws.Read();
    return text ? json::parse(*text, nullptr, false) : json();
  }

  Server server;
  std::uint16_t port = 0;
};

TEST_F(SandboxServer, RegisterLoginMeInfosAndTheirRefusals) {
  HttpResult reg = Post("/api/v1/user/auth/register",
                        R"({"username":"player1","password":"pass1234","confirmPassword":"pass1234"})");
  ASSERT_EQ(reg.status, 200);
  EXPECT_EQ(reg.Json()["data"]["token"].get<std::string>().size(), 64u);
  EXPECT_EQ(reg.Json()["message"], "Registration successful");

  struct Refusal {
    std::string body;
    int status;
  };
  // The 409 rows are a name already taken above and two passwords that differ. The 400 rows are a
  // two-letter name, a list as the name, JSON that breaks off, an array instead of an object, and
  // an object with no fields.
  for (const Refusal& r : std::vector<Refusal>{
           {R"({"username":"player1","password":"other123","confirmPassword":"other123"})", 409},
           {R"({"username":"player2","password":"pass1234","confirmPassword":"pass9999"})", 409},
           {R"({"username":"ab","password":"pass1234","confirmPassword":"pass1234"})", 400},
           {R"({"username":["x"],"password":"pass1234"})", 400},
           {R"({"username":"player3",)", 400},
           {R"([1,2])", 400},
           {R"({})", 400},
       }) {
    HttpResult res = Post("/api/v1/user/auth/register", r.body);
    EXPECT_EQ(res.status, r.status) << r.body;
    EXPECT_FALSE(res.Json()["message"].get<std::string>().empty()) << r.body;
  }

  HttpResult login = Post("/api/v1/user/auth/login", R"({"username":"player1","password":"pass1234"})");
  ASSERT_EQ(login.status, 200);
  json token = login.Json();
  EXPECT_FALSE(token.contains("data"));  // bare record, no envelope
  for (const char* key : {"token", "tokenExpiredAt", "refreshToken", "refreshTokenExpiredAt"}) {
    EXPECT_TRUE(token[key].is_string()) << key;
  }
  // A wrong password and an unknown name must give the same status, or the answer would tell which
  // names exist.
  EXPECT_EQ(Post("/api/v1/user/auth/login", R"({"username":"player1","password":"wrong"})").status, 401);
  EXPECT_EQ(Post("/api/v1/user/auth/login", R"({"username":"nobody","password":"pass1234"})").status, 401);

  HttpResult me = Get("/api/v1/user/auth/me", token["token"]);
  ASSERT_EQ(me.status, 200);
  json user = me.Json()["data"];
  EXPECT_EQ(user["username"], "player1");
  // These two opening balances are the base of the sums in the later tests, which start from
  // 100000 and 10000.
  EXPECT_EQ(user["amount"], 100000.0);
  EXPECT_EQ(user["gold"], 10000.0);
  EXPECT_TRUE(user["id"].is_string());
  EXPECT_TRUE(user["longLiveToken"].is_null());

  // The contact and update page is public: the start screen asks before anyone logged in.
  for (const std::string& bearer : {token["token"].get<std::string>(), std::string()}) {
    HttpResult answer = Get("/api/v1/user/infos", bearer);
    ASSERT_EQ(answer.status, 200) << bearer;
    json infos = answer.Json()["data"];
    EXPECT_EQ(infos["versionSetting"]["versionCode"], "2.0");
    EXPECT_EQ(infos["contacts"][0]["name"], "Telegram");
    EXPECT_EQ(infos["contacts"][1]["name"], "Viber");
  }
  EXPECT_EQ(Http(port, "GET", "/api/v1/user/infos", "", {}).status, 400);  // agentCode still

  // Headers: bearer token on every call but the anonymous ones, agentCode on all.
  EXPECT_EQ(Get("/api/v1/user/auth/me", "").status, 401);
  // As long as a real token, so the length cannot be what gets it refused.
  EXPECT_EQ(Get("/api/v1/user/auth/me", std::string(64, 'a')).status, 401);
  // A valid token without the agentCode header is a bad request (400), not a failed login (401).
  EXPECT_EQ(Http(port, "GET", "/api/v1/user/auth/me", "",
                 {{"Authorization", "Bearer " + token["token"].get<std::string>()}}).status, 400);
  EXPECT_EQ(Http(port, "POST", "/api/v1/user/auth/login", R"({"username":"player1","password":"pass1234"})",
                 {}).status, 400);
  // A known path with the wrong method gives 405, while an unknown path gives 404 even with a
  // valid token.
  EXPECT_EQ(Http(port, "GET", "/api/v1/user/auth/login", "", PlayerHeaders()).status, 405);
  EXPECT_EQ(Get("/api/v1/user/nothing", token["token"]).status, 404);
}

TEST_F(SandboxServer, ServesTheUpdateSitePage) {
  HttpResult page = Http(port, "GET", "/download", "", {});
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<!DOCTYPE html>"), std::string::npos);
  EXPECT_NE(page.body.find("version 2.0"), std::string::npos);
  EXPECT_EQ(Http(port, "POST", "/download", "", {}).status, 405);
  // The page answers to its exact path only; a longer path under it is not found.
  EXPECT_EQ(Http(port, "GET", "/download/x", "", {}).status, 404);
}

TEST_F(SandboxServer, GuestAccountsHaveNoNameAndCannotLogIn) {
  // A body with an agent code but no username or password is what makes a guest account.
  HttpResult reg = Post("/api/v1/user/auth/register", R"({"marketingAgentCode":"AGENT7"})");
  ASSERT_EQ(reg.status, 200);
  std::string token = reg.Json()["data"]["token"];
  json user = Get("/api/v1/user/auth/me", token).Json()["data"];
  EXPECT_EQ(user["username"], "");
  // The guest's stored name is empty, so an empty login name must be refused as malformed and
  // never matched against that account.
  EXPECT_EQ(Post("/api/v1/user/auth/login", R"({"username":"","password":""})").status, 400);
}

TEST_F(SandboxServer, HugeAndMalformedRequestsGetClientErrors) {
  // 200 x 1024 is 204800 bytes, refused for its size before its content matters.
  EXPECT_EQ(Post("/api/v1/user/auth/login", std::string(200 * 1024, 'x')).status, 413);
  // The bytes 0xff and 0xfe never occur in valid UTF-8, so this is neither text nor JSON.
  EXPECT_EQ(Post("/api/v1/user/auth/login", "\xff\xfe{").status, 400);
  EXPECT_EQ(Post("/api/v1/user/auth/register", R"({"marketingAgentCode":7})").status, 400);
  Player p = MakeGuest(port);
  EXPECT_EQ(Post("/api/v1/user/operators/aos/launch-game", R"({"gameCode":"x","productCode":"22"})", p.token).status, 400);
  // The server is still serving.
  EXPECT_EQ(Get("/api/v1/user/auth/me", p.token).status, 200);
}

TEST_F(SandboxServer, GameConnectionNeedsAValidSignature) {
  Player p = MakeGuest(port);
  // An HMAC-SHA256 is 32 bytes, which makes 64 hex digits.
  EXPECT_EQ(p.sign.size(), 64u);
  WsClient good;
  EXPECT_TRUE(good.Connect(port, p.GameTarget()));

  Player forged = p;
  // The choice between two letters guarantees a real change: writing a fixed 'a' would leave the
  // signature valid whenever it already began with 'a'.
  forged.sign[0] = forged.sign[0] == 'a' ? 'b' : 'a';
  Player otherUser = p;
  // The signature covers the user id and the request time, so changing either one while keeping
  // the old signature has to fail.
  otherUser.userId = std::to_string(std::stoll(p.userId) + 1);
  Player otherTime = p;
  otherTime.time += 1;
  // The last two targets carry no signature at all, one with the other parameters present and one
  // with no query.
  for (const std::string& target : {forged.GameTarget(), otherUser.GameTarget(), otherTime.GameTarget(),
                                    "/ws?userId=" + p.userId + "&requestTime=" + std::to_string(p.time),
                                    "/ws"s}) {
    WsClient bad;
    EXPECT_FALSE(bad.Connect(port, target)) << target;
    // The refusal comes as the HTTP answer to the handshake, so no WebSocket is ever open for a
    // bad signature.
    EXPECT_EQ(bad.refusalStatus(), 401) << target;
  }
}

TEST_F(SandboxServer, EveryGameConnectionOpensWithTheBookedBalance) {
  Player p = MakeGuest(port);
  const std::int64_t id = std::stoll(p.userId);
  WsClient first;
  EXPECT_EQ(OpenGame(first, p),
            json({{"data", {{"userId", p.userId}, {"gold", 10000.0}, {"amount", 100000.0}}}}));
  // A spin moves the main balance, so the second connection below can be told apart from one that
  // just gets the opening values.
  json spin = Spin(first, p, 800);
  ASSERT_TRUE(spin.contains("grid")) << spin.dump();
  // A reconnect, and a second screen at once, each start from what was booked since.
  ASSERT_TRUE(server.admin().SetBalance(id, std::nullopt, 777).ok());
  ASSERT_TRUE(first.Read());  // the change reaches the open connection as well
  WsClient second;
  json opened = OpenGame(second, p);
  // SetBalance was given no amount, which leaves the main balance as the spin booked it; only gold
  // became 777.
  EXPECT_EQ(opened["data"]["amount"], spin["userData"]["amount"]);
  EXPECT_EQ(opened["data"]["gold"], 777.0);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(second.Read(std::chrono::milliseconds(200)));  // one push, nothing more
}

// Cuts the time a signature stays valid to one second, so a test can use an expired one without
// waiting. SetUp in the base fixture picks this up through the virtual call.
class ShortWindowServer : public SandboxServer {
  ServerOptions Options() override {
    ServerOptions options = TestOptions();
    options.signWindow = std::chrono::seconds(1);
    return options;
  }
};

TEST_F(ShortWindowServer, ExpiredSignatureIsRefused) {
  Player p = MakeGuest(port);
  // Moves the request time back beyond the window. The time is part of the signed text, so the
  // signature must be made again afterwards.
  p.time -= 5000;
  // Signed with the test key, so only its age is wrong.
  p.sign = crypto::HmacSha256Hex(TestOptions().signSecret, p.userId + "." + std::to_string(p.time));
  WsClient ws;
  EXPECT_FALSE(ws.Connect(port, p.GameTarget()));
  // The counter-check: under the same short window a new signature is accepted, so the refusal
  // above is due to age. The connection has to follow within that second.
  Player fresh = MakeGuest(port);
  WsClient ok;
  EXPECT_TRUE(ok.Connect(port, fresh.GameTarget()));
}

TEST_F(SandboxServer, SpinsBookBetAndWinOnTheChosenBalance) {
  Player p = MakeGuest(port);
  WsClient ws;
  ASSERT_TRUE(OpenGame(ws, p).contains("data"));
  // Kept by hand next to the server's own books. Exact comparison of doubles works because whole
  // numbers of this size are stored without rounding.
  double amount = 100000, gold = 10000;
  for (int i = 0; i < 30; ++i) {
    // Gold pays for spins 0, 3, 6 up to 27. That is 10 x 160 = 1600 gold and 20 x 800 = 16000 from
    // the main balance, so neither can run out even if no spin wins.
    bool useGold = i % 3 == 0;
    int bet = useGold ? 160 : 800;
    json r = Spin(ws, p, bet, useGold ? "GOLD" : "MAIN_BALANCE");
    ASSERT_TRUE(r.contains("grid")) << r.dump();
    ASSERT_EQ(r["grid"].size(), 5u);
    ASSERT_EQ(r["grid"][0].size(), 4u);
    ASSERT_EQ(r["freeGames"].get<int>(), static_cast<int>(r["freeGrids"].size()));
    // The payout of the paid spin leaves out the free games, so both parts are needed to follow
    // the balance.
    double win = r["payout"].get<double>() + r["totalFreePayout"].get<double>();
    (useGold ? gold : amount) += win - bet;
    EXPECT_EQ(r["userData"]["amount"].get<double>(), amount);
    EXPECT_EQ(r["userData"]["gold"].get<double>(), gold);
    EXPECT_EQ(r["userData"]["userId"], p.userId);
    for (auto& [key, match] : r["symbolMatches"].items()) {
      // Keys are symbol numbers written as text, starting at 1. Wild (12) and scatter (13) never
      // appear as a match of their own.
      EXPECT_GE(std::stoi(key), 1);
      EXPECT_LE(std::stoi(key), 11);
      // A win needs at least three reels.
      EXPECT_GE(match["rowCount"].get<int>(), 3);
    }
  }
  // The REST side must show the same balances as the last spin result.
  json user = Get("/api/v1/user/auth/me", p.token).Json()["data"];
  EXPECT_EQ(user["amount"].get<double>(), amount);
  EXPECT_EQ(user["gold"].get<double>(), gold);
}

TEST_F(SandboxServer, BadSpinsGetErrorNoticesAndChangeNothing) {
  Player p = MakeGuest(port);
  // Chosen so that each row fails for one reason: 160 is above 100 and 80 is above the 50 gold,
  // but 81 would be covered, so that row can fail only on the bet itself.
  ASSERT_TRUE(server.admin().SetBalance(std::stoll(p.userId), 100, 50).ok());
  WsClient ws;
  ASSERT_TRUE(OpenGame(ws, p).contains("data"));
  struct Case {
    std::string request;
    std::string message;
  };
  const std::string id = p.userId;
  // The rows run in order on one connection, so each notice must also leave the session usable for
  // the next row.
  for (const Case& c : std::vector<Case>{
           {R"({"event":"spin","userId":")" + id + R"(","bet":160,"type":"MAIN_BALANCE"})", "Insufficient balance"},
           {R"({"event":"spin","userId":")" + id + R"(","bet":80,"type":"GOLD"})", "Insufficient balance"},
           {R"({"event":"spin","userId":")" + id + R"(","bet":81,"type":"MAIN_BALANCE"})", "Invalid bet"},
           {R"({"event":"spin","userId":")" + id + R"(","bet":"80","type":"MAIN_BALANCE"})", "Invalid bet"},
           {R"({"event":"spin","userId":")" + id + R"(","bet":80,"type":"SILVER"})", "Invalid balance type"},
           {R"({"event":"spin","userId":"999999","bet":80,"type":"MAIN_BALANCE"})", "User mismatch"},
           {R"({"event":"jump"})", "Unknown event"},
           {R"(not json)", "Invalid request"},
       }) {
    ws.SendText(c.request);
    auto text = ws.Read();
    ASSERT_TRUE(text) << c.request;
    json notice = json::parse(*text);
    EXPECT_TRUE(notice.contains("status")) << *text;
    EXPECT_EQ(notice["message"], c.message) << c.request;
  }
  json user = Get("/api/v1/user/auth/me", p.token).Json()["data"];
  // Both balances are exactly as set before the first row: a refused spin takes no bet.
  EXPECT_EQ(user["amount"].get<double>(), 100);
  EXPECT_EQ(user["gold"].get<double>(), 50);
  // The connection survives every notice.
  EXPECT_TRUE(Spin(ws, p, 80).contains("grid"));
}

TEST_F(SandboxServer, ScriptedSpinsForceGridsFreeGamesNoticesAndSilence) {
  Player p = MakeGuest(port);
  const std::int64_t id = std::stoll(p.userId);
  // The entries are used up in order, one per spin. Each inner list of a grid is one reel, and the
  // numbers are the 1-based symbols of the protocol.
  json scripted = {
      {"userId", p.userId},
      {"spins",
       json::array({
           // Three scatters with two queued free games; the second multiplies a winning wild.
           {{"grid", {{13, 3, 4, 5}, {2, 1, 6, 7}, {13, 8, 10, 3}, {4, 5, 13, 6}, {7, 8, 9, 10}}},
            {"freeGrids",
             {{{"grid", {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 1, 2}, {3, 4, 5, 6}, {7, 8, 9, 10}}}},
              {{"grid", {{11, 5, 6, 7}, {12, 8, 9, 10}, {11, 11, 1, 2}, {3, 4, 2, 1}, {1, 2, 3, 12}}},
               {"multiplierNumbers", {3}}}}}},
           {{"notice", {{"status", 500}, {"message", "Maintenance"}}}},
           {{"silent", true}},
       })}};
  AdminResult queued = server.admin().Handle("script", scripted);
  ASSERT_TRUE(queued.ok()) << queued.error;

  WsClient ws;
  ASSERT_TRUE(OpenGame(ws, p).contains("data"));
  json r = Spin(ws, p, 80);
  EXPECT_EQ(r["grid"][0], json({13, 3, 4, 5}));
  // Symbols 3, 4 and 5 of the first reel do not occur on the second, so the scatters are the only
  // thing that pays.
  EXPECT_EQ(r["payout"], 160.0);  // 3 scatters = 2 x bet
  // Two comes from the queued grids; an unscripted spin with three scatters awards 8.
  ASSERT_EQ(r["freeGames"], 2);
  ASSERT_EQ(r["freeGrids"].size(), 2u);
  json second = r["freeGrids"][1];
  // The second wild, on the last reel, lies outside the win and so gets no entry here.
  EXPECT_EQ(second["multiplierNumbers"], json({3}));
  // Free games spell this key with a capital S, unlike symbolMatches in the main result. The wild
  // also carries 5, 6 and 7 over the second reel, but none of them is on the third.
  EXPECT_EQ(second["SymbolMatches"]["11"]["rowCount"], 3);
  EXPECT_EQ(second["payout"], 300.0);  // buffalo x4 cells on 3 reels = 1.25 x bet, wild x3
  EXPECT_EQ(r["totalFreePayout"], r["freeGrids"][0]["payout"].get<double>() + 300.0);
  // The first free grid has no win, so the sum is 100000 - 80 + 160 + 300 = 100380.
  EXPECT_EQ(r["userData"]["amount"], 100000.0 - 80 + 160 + r["totalFreePayout"].get<double>());

  EXPECT_EQ(Spin(ws, p, 80)["message"], "Maintenance");
  // Sent by hand because Spin waits for the default read timeout, while silence should be settled
  // after 300 ms.
  ws.SendText(json{{"event", "spin"}, {"userId", p.userId}, {"bet", 80}, {"type", "MAIN_BALANCE"}}.dump());
  EXPECT_FALSE(ws.Read(std::chrono::milliseconds(300)));  // silence
  // A grid must have five reels of four cells; a wrong shape is refused when it is queued, not
  // when the spin comes.
  EXPECT_FALSE(server.admin().Handle("script", {{"userId", id}, {"spins", {{{"grid", {{1}}}}}}}).ok());
}

TEST_F(SandboxServer, ScriptedWinMultipleAndBalancePushBeforeTheResult) {
  Player p = MakeGuest(port);
  json scripted = {{"userId", p.userId},
                   {"spins", json::array({{{"winMultiple", 10.1}},
                                          {{"pushBefore", {{"amount", 2000}, {"gold", 300}}},
                                           {"grid", {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 1, 2},
                                                     {3, 4, 5, 6}, {7, 8, 9, 10}}}}})}};
  AdminResult queued = server.admin().Handle("script", scripted);
  ASSERT_TRUE(queued.ok()) << queued.error;

  WsClient ws;
  ASSERT_TRUE(OpenGame(ws, p).contains("data"));
  json r = Spin(ws, p, 800);
  // 800 x 10.1 = 8080. The multiple sets the payout of the paid spin alone, so free game winnings
  // are added separately in the next check.
  EXPECT_EQ(r["payout"], 8080.0);
  EXPECT_EQ(r["userData"]["amount"], 100000.0 - 800 + 8080 + r["totalFreePayout"].get<double>());

  // The push arrives first, so Spin returns it here and the result has to be fetched with a second
  // read.
  json push = Spin(ws, p, 80);
  EXPECT_EQ(push, json({{"data", {{"userId", p.userId}, {"gold", 300.0}, {"amount", 2000.0}}}}));
  auto text = ws.Read();
  ASSERT_TRUE(text);
  json result = json::parse(*text);
  EXPECT_EQ(result["payout"], 0.0);  // the forced grid has no line win
  // The bet is taken from the pushed balance: 2000 - 80 = 1920. What the earlier spin left no
  // longer counts.
  EXPECT_EQ(result["userData"]["amount"], 2000.0 - 80);
  EXPECT_EQ(result["userData"]["gold"], 300.0);

  // Each entry breaks one rule: a multiple that is negative, text or far too large, then a push
  // with a negative balance, without gold, that is no object, or with a fraction.
  for (json bad : {json{{"winMultiple", -1}}, json{{"winMultiple", "10"}}, json{{"winMultiple", 1e9}},
                   json{{"pushBefore", {{"amount", -5}, {"gold", 0}}}},
                   json{{"pushBefore", {{"amount", 5}}}}, json{{"pushBefore", 7}},
                   json{{"pushBefore", {{"amount", 1.5}, {"gold", 0}}}}}) {
    AdminResult refused = server.admin().Handle("script", {{"userId", p.userId}, {"spins", {bad}}});
    EXPECT_FALSE(refused.ok()) << bad.dump();
    // A refusal has to say why, as the error text is all the caller gets.
    EXPECT_FALSE(refused.error.empty());
  }
}

TEST_F(SandboxServer, DepositsAndBalanceChangesArePushedToGameConnections) {
  Player p = MakeGuest(port);
  WsClient ws;
  ASSERT_TRUE(OpenGame(ws, p).contains("data"));
  ASSERT_TRUE(server.admin().CreditDeposit(std::stoll(p.userId), 5000).ok());
  auto text = ws.Read();
  ASSERT_TRUE(text);
  json push = json::parse(*text);
  // A push holds nothing but data, which is how a client can tell it from a spin result.
  ASSERT_EQ(push.size(), 1u);
  EXPECT_EQ(push["data"]["userId"], p.userId);
  // 100000 + 5000; a deposit goes to the main balance and leaves gold alone.
  EXPECT_EQ(push["data"]["amount"], 105000.0);
  EXPECT_EQ(push["data"]["gold"], 10000.0);
  // Neither a negative sum nor an unknown user may be credited.
  EXPECT_FALSE(server.admin().CreditDeposit(std::stoll(p.userId), -5).ok());
  EXPECT_FALSE(server.admin().CreditDeposit(999999, 5).ok());
}

TEST_F(SandboxServer, AdminPathNeedsItsKey) {
  Player p = MakeGuest(port);
  std::string body = R"({"userId":")" + p.userId + R"(","amount":700})";
  // A missing key and a wrong key are treated alike.
  EXPECT_EQ(Http(port, "POST", "/admin/deposit", body, {}).status, 401);
  EXPECT_EQ(Http(port, "POST", "/admin/deposit", body, {{"X-Admin-Key", "wrong"}}).status, 401);
  HttpResult ok = Http(port, "POST", "/admin/deposit", body, {{"X-Admin-Key", kAdminKey}});
  ASSERT_EQ(ok.status, 200);
  // 100000 + 700 shows that the two refused calls booked nothing; had one gone through, this would
  // be 101400.
  EXPECT_EQ(ok.Json()["data"]["amount"], 100700);
  HttpResult users = Http(port, "POST", "/admin/users", "", {{"X-Admin-Key", kAdminKey}});
  // The guest is the only account, so a new server starts without any users.
  EXPECT_EQ(users.Json()["data"].size(), 1u);
  // With the right key the body is checked, and an id that is not a number is a bad request.
  EXPECT_EQ(Http(port, "POST", "/admin/deposit", R"({"userId":"x"})", {{"X-Admin-Key", kAdminKey}}).status, 400);
}

// STOMP over the broker endpoint.
class StompClient {
 public:
  // Asks for the STOMP 1.2 subprotocol, without which the broker endpoint refuses the handshake.
  bool Open(std::uint16_t port) { return ws.Connect(port, "/api/v1/ws", "v12.stomp"); }
  void Send(const stomp::Frame& frame) { ws.SendBinary(stomp::Serialize(frame)); }
  // Hands out frames the reader already holds before touching the socket, since one message may
  // carry several frames or only part of one. The timeout applies to each read, so a frame that
  // comes in pieces can take longer in total. Timeout and close both give nothing; ws.closed()
  // tells them apart.
  std::optional<stomp::Frame> Next(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    for (;;) {
      if (auto frame = reader.Next()) return frame;
      auto text = ws.Read(timeout);
      if (!text) return std::nullopt;
      reader.Append(*text);
    }
  }
  WsClient ws;
  stomp::FrameReader reader;
};

// The bearer token travels in the CONNECT frame, not in the handshake, so a bad token is noticed
// only after the WebSocket is open.
stomp::Frame Connect(const std::string& token) {
  return {"CONNECT",
          {{"accept-version", "1.2"}, {"heart-beat", "10000,10000"}, {"host", "127.0.0.1"},
           {"Authorization", "Bearer " + token}},
          {}};
}

TEST_F(SandboxServer, StompConnectChecksTheBearerToken) {
  Player p = MakeGuest(port);
  StompClient good;
  ASSERT_TRUE(good.Open(port));
  EXPECT_EQ(good.ws.acceptedSubprotocol(), "v12.stomp");
  good.Send(Connect(p.token));
  auto connected = good.Next();
  ASSERT_TRUE(connected);
  EXPECT_EQ(connected->command, "CONNECTED");
  EXPECT_EQ(connected->Header("version"), "1.2");
  // The first number is what the sender offers, the second what it wants from the other side: the
  // server will send a heartbeat every 10000 ms and expects none.
  EXPECT_EQ(connected->Header("heart-beat"), "10000,0");

  StompClient bad;
  ASSERT_TRUE(bad.Open(port));
  bad.Send(Connect(std::string(64, 'f')));
  auto error = bad.Next();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->command, "ERROR");
  // An empty result could also be a timeout, so the next line checks that the connection really
  // ended.
  EXPECT_FALSE(bad.Next(std::chrono::seconds(2)));  // closed by the server
  EXPECT_TRUE(bad.ws.closed());

  WsClient noProtocol;
  // Refused for the missing subprotocol, before any token comes into play.
  EXPECT_FALSE(noProtocol.Connect(port, "/api/v1/ws"));
  EXPECT_EQ(noProtocol.refusalStatus(), 400);
}

TEST_F(SandboxServer, StompSubscriptionsReceiveOnlyTheirUsersMessages) {
  Player alice = MakeGuest(port), bob = MakeGuest(port);
  StompClient a, b;
  ASSERT_TRUE(a.Open(port) && b.Open(port));
  // Both players subscribe under the same ids and destinations, so the user behind the connection
  // is all that can separate their messages.
  for (auto [client, player] : {std::pair{&a, &alice}, std::pair{&b, &bob}}) {
    client->Send(Connect(player->token));
    ASSERT_EQ(client->Next()->command, "CONNECTED");
    client->Send({"SUBSCRIBE", {{"id", "sub-0"}, {"destination", "/user/queue/messages"}}, {}});
    client->Send({"SUBSCRIBE", {{"id", "sub-1"}, {"destination", "/user/notifications"}, {"receipt", "r1"}}, {}});
    // Only the second SUBSCRIBE asks for a receipt. In STOMP a receipt also confirms the frames
    // sent before it, so both subscriptions have reached the server before anything is pushed.
    auto receipt = client->Next();
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->command, "RECEIPT");
  }
  std::string body = R"({"message":"မင်္ဂလာပါ","type":"TEXT"})";
  // content-length counts bytes, not characters. The Burmese text takes three bytes per character
  // in UTF-8, and size() gives the byte count that is needed.
  a.Send({"SEND",
          {{"destination", "/app/chat"}, {"content-type", "application/json"},
           {"content-length", std::to_string(body.size())}, {"receipt", "s1"}},
          body});
  // The receipt is the very next frame, so the sender does not get the chat message echoed back
  // ahead of it.
  auto stored = a.Next();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->command, "RECEIPT");
  EXPECT_EQ(stored->Header("receipt-id"), "s1");

  const std::int64_t aliceId = std::stoll(alice.userId);
  AdminResult reply = server.admin().PostChatReply(aliceId, "Hello from support");
  ASSERT_TRUE(reply.ok());
  // Counts the one subscription of Alice's that takes chat messages.
  EXPECT_EQ(reply.data["delivered"], 1);
  auto message = a.Next();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->command, "MESSAGE");
  // The id ties the message to the subscription for the chat queue; sub-1 would mean it went out
  // as a notification.
  EXPECT_EQ(message->Header("subscription"), "sub-0");
  json chat = json::parse(message->body);
  EXPECT_EQ(chat["message"], "Hello from support");
  EXPECT_EQ(chat["type"], "TEXT");

  ASSERT_TRUE(server.admin().PushNotification(aliceId, "Bonus", "You got a bonus", "BONUS").ok());
  auto noti = a.Next();
  ASSERT_TRUE(noti);
  EXPECT_EQ(noti->Header("destination"), "/user/notifications");
  EXPECT_NE(noti->body.find("\"notificationType\""), std::string::npos);

  // Bob has been subscribed all along, so anything sent to the wrong user would be waiting here.
  EXPECT_FALSE(b.Next(std::chrono::milliseconds(300)));  // nothing for Bob
}

TEST_F(SandboxServer, StompProtocolFaultsGetAnErrorFrame) {
  Player p = MakeGuest(port);
  // The flag says whether to log in first. The s suffix keeps the closing NUL, which ends a STOMP
  // frame; a plain literal turned into a string would lose it.
  const std::vector<std::pair<bool, std::string>> cases = {
      {false, "SUBSCRIBE\nid:1\ndestination:/user/queue/messages\n\n\0"s},  // before CONNECT
      {true, "SEND\ndestination:/app/chat\n\nnot json\0"s},
      {true, "SEND\ndestination:/topic/all\n\n{}\0"s},
      {true, "SUBSCRIBE\nid:1\ndestination:/user/42/queue/messages\n\n\0"s},
      {true, "SEND\ndestination:\\q\n\n\0"s},
      {true, "FLY\n\n\0"s},
  };
  for (const auto& [connectFirst, bytes] : cases) {
    // Each case needs its own connection, because a STOMP server closes the connection after an
    // ERROR frame.
    StompClient client;
    ASSERT_TRUE(client.Open(port));
    if (connectFirst) {
      client.Send(Connect(p.token));
      ASSERT_EQ(client.Next()->command, "CONNECTED");
    }
    // Written straight to the socket, since Serialize builds frames from parts and could not be
    // relied on to pass on a bad escape such as \q unchanged.
    client.ws.SendText(bytes);
    auto error = client.Next();
    ASSERT_TRUE(error) << bytes;
    EXPECT_EQ(error->command, "ERROR") << bytes;
  }
}

// A chat message the frame limit allows keeps the session (there is no smaller cap), and an
// ERROR answering a frame that asked for a receipt names it.
TEST_F(SandboxServer, StompLongChatsKeepTheSessionAndErrorsNameTheirReceipt) {
  Player p = MakeGuest(port);
  StompClient client;
  ASSERT_TRUE(client.Open(port));
  client.Send(Connect(p.token));
  ASSERT_EQ(client.Next()->command, "CONNECTED");
  // 20000 characters, far longer than normal chat, yet within the frame limit.
  const std::string longText(20000, 'a');
  client.Send({"SEND",
               {{"destination", "/app/chat"}, {"receipt", "r-long"}},
               json{{"message", longText}, {"type", "TEXT"}}.dump()});
  auto receipt = client.Next();
  ASSERT_TRUE(receipt);
  EXPECT_EQ(receipt->command, "RECEIPT");
  EXPECT_EQ(receipt->Header("receipt-id"), "r-long");

  // The destination is not one a client may send to. The receipt header must come back in the
  // ERROR, so the client knows which of its frames failed.
  client.Send({"SEND", {{"destination", "/topic/all"}, {"receipt", "r-bad"}}, "{}"});
  auto error = client.Next();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->command, "ERROR");
  EXPECT_EQ(error->Header("receipt-id"), "r-bad");
}

}  // namespace
}  // namespace sandbox
