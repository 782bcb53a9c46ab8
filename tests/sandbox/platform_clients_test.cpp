// The sandbox driven by the app's own HTTP and WebSocket clients, as the app talks to it: the
// headers of every REST call, the game server's address form and messages, and the STOMP frames
// byte for byte as the messaging client builds them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/testing/test_engine.h"
#include "platform/http/http.h"
#include "platform/websocket/websocket.h"
#include "sandbox/admin.h"
#include "sandbox/log.h"
#include "sandbox/server.h"
#include "test_client.h"

namespace sandbox {
namespace {

using nlohmann::json;
using namespace std::string_literals;

// Runs one request as a routine and leaves the response in out, whose having a value is the sign
// of completion. The request is taken by value so that it lives in the coroutine; http and out are
// references and must outlive it.
engine::Routine SendInto(platform::HttpClient& http, platform::HttpRequest request,
                         std::optional<platform::HttpResponse>& out) {
  out = co_await http.Send(std::move(request));
}

// Waits on Connect until the connection is over and then sets ended. A WebSocketError is
// swallowed, so a refused handshake and a later close finish the same way; the opened flag of the
// Socket tells them apart.
engine::Routine ConnectUntilEnd(platform::WebSocket& ws, bool& ended) {
  try {
    co_await ws.Connect();
  } catch (const platform::WebSocketError&) {
  }
  ended = true;
}

// One socket with its received events, dispatched once per frame as the owners do.
struct Socket {
  std::unique_ptr<platform::WebSocket> ws;
  // A refused connection has ended without opened; one closed by the server after the handshake
  // has both.
  bool opened = false, ended = false;
  int closeCode = 0;
  std::vector<std::string> messages;
  std::vector<std::string> errors;
};

class PlatformClients : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogLevel(LogLevel::Error);
    port = server.Start(testing::TestOptions());
    base = "http://127.0.0.1:" + std::to_string(port) + "/";
    http = platform::CreateHttpClient();
  }
  void TearDown() override {
    // The client sockets are destroyed here, while the server they talk to still runs, and not
    // later with the fixture's other members.
    sockets.clear();
    server.Stop();
    SetLogLevel(LogLevel::Info);
  }

  // Frames of the test engine (the clients' polls) with each socket's dispatch, until done.
  bool Pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10)) {
    // Nothing in these tests moves forward unless this loop runs: it steps the engine for the
    // routines and dispatches the sockets' queues, and the listeners fill the Socket records that
    // the predicates look at.
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      t.Frames(1);
      for (auto& s : sockets) {
        if (s->ws) s->ws->DispatchMessageQueue();
      }
      // The predicate runs once per frame, after the dispatch, so it sees the messages of this
      // frame. It may be called many times, and one with side effects has to allow for that.
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look after the time limit, so a condition met during the final sleep still counts.
    return done();
  }

  // A REST call with the app's headers: JSON content type, the bearer token except on the two
  // anonymous calls, the agent code on all, Accept on the game launch.
  platform::HttpResponse Call(platform::HttpMethod method, const std::string& path,
                              const std::string& body, const std::string& token = {}) {
    platform::HttpRequest request;
    request.method = method;
    request.url = base + path;
    request.headers.emplace_back("Content-Type", "application/json");
    // An empty token sends no Authorization header at all, which is how the tests make an
    // anonymous call.
    if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
    request.headers.emplace_back("agentCode", "AGENT01");
    if (path.find("launch-game") != std::string::npos) request.headers.emplace_back("Accept", "application/json");
    if (!body.empty()) request.SetBody(body);
    std::optional<platform::HttpResponse> out;
    // The routine writes into the local out, and Pump keeps this method from going on until the
    // response is there.
    t.engine.StartRoutine(SendInto(*http, std::move(request), out));
    EXPECT_TRUE(Pump([&] { return out.has_value(); }));
    // After a timeout the caller gets a default response instead of an access to an empty
    // optional; the failure is already recorded by the EXPECT above.
    return out.value_or(platform::HttpResponse{});
  }

  Socket& Open(const std::string& url, platform::WebSocketOptions options = {}) {
    auto s = std::make_unique<Socket>();
    s->ws = platform::CreateWebSocket(url, std::move(options));
    // The listeners and the returned reference point at the Socket itself. It is held by
    // unique_ptr, so it stays where it is when later calls to Open make the vector grow.
    Socket* raw = s.get();
    raw->ws->onOpen.AddListener([raw] { raw->opened = true; });
    raw->ws->onMessage.AddListener([raw](const platform::WebSocket::Bytes& b) {
      raw->messages.emplace_back(b.begin(), b.end());
    });
    raw->ws->onError.AddListener([raw](const std::string& e) { raw->errors.push_back(e); });
    raw->ws->onClose.AddListener([raw](int code) { raw->closeCode = code; });
    // Started after the listeners are attached, so that no early event is lost.
    t.engine.StartRoutine(ConnectUntilEnd(*raw->ws, raw->ended));
    sockets.push_back(std::move(s));
    return *raw;
  }

  std::string Guest() {
    // Registering without a username or password creates a guest. The token sits under data here,
    // whereas the login answer has it at the top level.
    auto res = Call(platform::HttpMethod::Post, "api/v1/user/auth/register", R"({"marketingAgentCode":""})");
    return json::parse(res.Text())["data"]["token"];
  }
  // Returns the whole answer and not just its data, because one test checks the success flag; the
  // others take data from it themselves.
  json LaunchData(const std::string& token) {
    auto res = Call(platform::HttpMethod::Post, "api/v1/user/operators/aos/launch-game",
                    R"({"gameCode":"african-buffalo","gameType":"SLOT","productCode":22,"platform":"WEB"})", token);
    EXPECT_TRUE(res.ok()) << res.error;
    return json::parse(res.Text());
  }
  // Builds the socket address from the launch data, where time goes out under the name
  // requestTime. The values are taken from the json as given, so a test can change one field and
  // see the server's reaction.
  std::string GameUrl(const json& data) {
    return "ws://127.0.0.1:" + std::to_string(port) + "/ws?userId=" + data["userId"].get<std::string>() +
           "&sign=" + data["sign"].get<std::string>() + "&requestTime=" + std::to_string(data["time"].get<std::int64_t>());
  }
  // Returns the next unread message of the socket. The messages are never removed; seen is the
  // caller's cursor and moves on by one for each message returned.
  json NextMessage(Socket& s, std::size_t& seen) {
    EXPECT_TRUE(Pump([&] { return s.messages.size() > seen; })) << "no message";
    // A timeout gives a null json and a text that is not JSON gives a discarded value, neither by
    // exception, so the caller's contains checks fail in the normal way.
    if (s.messages.size() <= seen) return json();
    return json::parse(s.messages[seen++], nullptr, false);
  }

  Server server;
  std::uint16_t port = 0;
  std::string base;
  engine::testing::TestEngine t;
  std::unique_ptr<platform::HttpClient> http;
  std::vector<std::unique_ptr<Socket>> sockets;
};

TEST_F(PlatformClients, AccountCallsThroughTheAppHttpClient) {
  using platform::HttpMethod;
  using platform::HttpResult;
  auto reg = Call(HttpMethod::Post, "api/v1/user/auth/register",
                  R"({"username":"mgmg01","password":"secret12","confirmPassword":"secret12"})");
  ASSERT_TRUE(reg.ok()) << reg.error;
  EXPECT_EQ(json::parse(reg.Text())["message"], "Registration successful");

  auto taken = Call(HttpMethod::Post, "api/v1/user/auth/register",
                    R"({"username":"mgmg01","password":"secret12","confirmPassword":"secret12"})");
  // The client reports an HTTP error status as ProtocolError with the status line as its error
  // text, and the body can still be read for the server's message.
  EXPECT_EQ(taken.result, HttpResult::ProtocolError);
  EXPECT_EQ(taken.error, "HTTP/1.1 409 Conflict");
  EXPECT_EQ(json::parse(taken.Text())["message"], "Username is already taken");

  auto login = Call(HttpMethod::Post, "api/v1/user/auth/login", R"({"username":"mgmg01","password":"secret12"})");
  ASSERT_TRUE(login.ok());
  std::string token = json::parse(login.Text())["token"];
  auto wrong = Call(HttpMethod::Post, "api/v1/user/auth/login", R"({"username":"mgmg01","password":"nope1234"})");
  EXPECT_EQ(wrong.statusCode, 401);

  auto me = Call(HttpMethod::Get, "api/v1/user/auth/me", "", token);
  ASSERT_TRUE(me.ok());
  EXPECT_EQ(json::parse(me.Text())["data"]["username"], "mgmg01");
  // The agent id is the agentCode header that Call sends with each request.
  EXPECT_EQ(json::parse(me.Text())["data"]["agentId"], "AGENT01");
  EXPECT_EQ(Call(HttpMethod::Get, "api/v1/user/auth/me", "").statusCode, 401);

  auto infos = Call(HttpMethod::Get, "api/v1/user/infos", "", token);
  ASSERT_TRUE(infos.ok());
  EXPECT_EQ(json::parse(infos.Text())["data"]["versionSetting"]["versionCode"], "2.0");

  std::string guest = Guest();
  // A guest has an empty username, not a missing one.
  EXPECT_EQ(json::parse(Call(HttpMethod::Get, "api/v1/user/auth/me", "", guest).Text())["data"]["username"], "");
  json launch = LaunchData(guest);
  EXPECT_TRUE(launch["success"].get<bool>());
  EXPECT_EQ(launch["data"]["sign"].get<std::string>().size(), 64u);
  EXPECT_TRUE(launch["data"]["time"].is_number_integer());
}

TEST_F(PlatformClients, GameServerThroughTheAppWebSocket) {
  std::string token = Guest();
  json launch = LaunchData(token)["data"];
  const std::string userId = launch["userId"];
  // The messages carry the user id as a string, while the admin calls take it as a number.
  const std::int64_t id = std::stoll(userId);

  json forged = launch;
  // The sign is the one difference from the launch data that opens the second socket below.
  forged["sign"] = std::string(64, '0');
  Socket& refused = Open(GameUrl(forged));
  ASSERT_TRUE(Pump([&] { return refused.ended; }));
  // The refusal comes during the handshake: the socket ends with an error and was never open.
  EXPECT_FALSE(refused.opened);
  EXPECT_FALSE(refused.errors.empty());

  Socket& game = Open(GameUrl(launch));
  ASSERT_TRUE(Pump([&] { return game.opened; }));
  std::size_t seen = 0;
  // The connection opens with the booked balances.
  json opening = NextMessage(game, seen);
  EXPECT_EQ(opening,
            json({{"data", {{"userId", userId}, {"gold", 10000.0}, {"amount", 100000.0}}}}));
  // Sends a spin and takes the next message as its result. That holds only while earlier messages
  // have been read, so an unasked push must be consumed before the next spin.
  auto spin = [&](int bet, const char* type) {
    game.ws->SendText(json{{"event", "spin"}, {"userId", userId}, {"bet", bet}, {"type", type}}.dump());
    return NextMessage(game, seen);
  };

  json main = spin(80, "MAIN_BALANCE");
  ASSERT_TRUE(main.contains("grid")) << main.dump();
  // The stake is taken and both winnings are added. With a payout of 40 and no free games the
  // balance would be 100000 - 80 + 40 = 99960.
  EXPECT_EQ(main["userData"]["amount"], 100000 - 80 + main["payout"].get<double>() + main["totalFreePayout"].get<double>());
  json gold = spin(160, "GOLD");
  ASSERT_TRUE(gold.contains("grid"));
  // The sum starts from the full 10000, so the earlier spin on the main balance did not touch the
  // gold.
  EXPECT_EQ(gold["userData"]["gold"], 10000 - 160 + gold["payout"].get<double>() + gold["totalFreePayout"].get<double>());

  // Free games decided with the spin and sent in one result.
  json script = {{"userId", userId},
                 {"spins", {{{"grid", {{13, 3, 4, 5}, {2, 1, 6, 7}, {13, 8, 10, 3}, {4, 5, 13, 6}, {7, 8, 9, 10}}}}}}};
  // The script has to be in place before the spin that is to use it. It holds one grid of five
  // lists of four, from which the test expects eight free games.
  ASSERT_TRUE(server.admin().Handle("script", script).ok());
  json free = spin(80, "MAIN_BALANCE");
  EXPECT_EQ(free["freeGames"], 8);
  EXPECT_EQ(free["freeGrids"].size(), 8u);
  EXPECT_EQ(free["freeGrids"][0]["grid"].size(), 5u);

  // Leaves 50, less than the stake of 80 used below. The change is pushed to the open socket, and
  // reading that push keeps the cursor right for the refused spin.
  ASSERT_TRUE(server.admin().SetBalance(id, 50, std::nullopt).ok());
  json push = NextMessage(game, seen);
  EXPECT_EQ(push["data"]["amount"], 50.0);
  json broke = spin(80, "MAIN_BALANCE");
  EXPECT_TRUE(broke.contains("status"));
  EXPECT_EQ(broke["message"], "Insufficient balance");
}

TEST_F(PlatformClients, StompThroughTheAppWebSocket) {
  std::string token = Guest();
  // Registration hands Guest just a token, so the launch data is used to learn the numeric id for
  // the admin calls.
  const std::int64_t id = std::stoll(LaunchData(token)["data"]["userId"].get<std::string>());
  const std::string url = "ws://127.0.0.1:" + std::to_string(port) + "/api/v1/ws";
  auto options = [](const std::string& bearer) {
    platform::WebSocketOptions o;
    o.subprotocols = {"v12.stomp"};
    o.headers = {{"Authorization", "Bearer " + bearer}};
    return o;
  };
  // The frame goes out as bytes with its full size, so the closing NUL is sent too.
  auto sendFrame = [](Socket& s, const std::string& frame) {
    s.ws->Send(std::span(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()));
  };
  auto connectFrame = [](const std::string& bearer) {
    return "CONNECT\naccept-version:1.2\nheart-beat:10000,10000\nhost:127.0.0.1\nAuthorization:Bearer "s +
           bearer + "\n\n\0"s;
  };

  Socket& bad = Open(url, options("not-a-token"));
  // A bad bearer in the handshake headers does not stop the socket from opening. The login is
  // decided by the CONNECT frame, which is answered with ERROR before the connection ends.
  ASSERT_TRUE(Pump([&] { return bad.opened; }));
  sendFrame(bad, connectFrame("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"));
  ASSERT_TRUE(Pump([&] { return bad.ended; }));
  ASSERT_FALSE(bad.messages.empty());
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // check.
  EXPECT_EQ(bad.messages[0].rfind("ERROR\n", 0), 0u);

  Socket& good = Open(url, options(token));
  ASSERT_TRUE(Pump([&] { return good.opened; }));
  sendFrame(good, connectFrame(token));
  ASSERT_TRUE(Pump([&] { return !good.messages.empty(); }));
  EXPECT_EQ(good.messages[0].rfind("CONNECTED\n", 0), 0u);
  EXPECT_NE(good.messages[0].find("version:1.2\n"), std::string::npos);
  // No receipt is asked for, so the test does not know when the subscriptions are in place; the
  // loop below copes by repeating the reply.
  sendFrame(good, "SUBSCRIBE\nid:sub-0\ndestination:/user/queue/messages\n\n\0"s);
  sendFrame(good, "SUBSCRIBE\nid:sub-1\ndestination:/user/notifications\n\n\0"s);
  const std::string body = R"({"message":"ဟိုင်း","type":"TEXT"})";
  sendFrame(good, "SEND\ndestination:/app/chat\ncontent-type:application/json\ncontent-length:" +
                      std::to_string(body.size()) + "\n\n" + body + "\0"s);

  // Frames are handled in order, so once the reply is delivered the SEND was stored too.
  int delivered = 0;
  ASSERT_TRUE(Pump([&] {
    // A reply is posted on each frame until one reaches the subscriber, and then no more. The two
    // messages waited for are CONNECTED and that reply.
    if (delivered == 0) delivered = server.admin().PostChatReply(id, "ကူညီပါမယ်").data["delivered"];
    return delivered == 1 && good.messages.size() >= 2;
  }));
  // This reference points into the vector and holds only until another message is appended, so it
  // is used before the next Pump.
  const std::string& message = good.messages.back();
  EXPECT_EQ(message.rfind("MESSAGE\n", 0), 0u);
  EXPECT_NE(message.find("ကူညီပါမယ်"), std::string::npos);
  // Replies tried before the subscriptions were in place are stored too, so look for the
  // player's message among them.
  int fromPlayer = 0;
  for (const auto& entry : server.admin().ChatHistory(id).data) {
    if (entry["sender"] == "USER") {
      ++fromPlayer;
      EXPECT_EQ(entry["message"], "ဟိုင်း");
      EXPECT_EQ(entry["type"], "TEXT");
    }
  }
  EXPECT_EQ(fromPlayer, 1);

  ASSERT_TRUE(server.admin().PushNotification(id, "Deposit", "Deposit credited", "DEPOSIT").ok());
  // The third message, after CONNECTED and the one delivered reply.
  ASSERT_TRUE(Pump([&] { return good.messages.size() >= 3; }));
  EXPECT_NE(good.messages.back().find("\"notificationType\""), std::string::npos);
  EXPECT_NE(good.messages.back().find("destination:/user/notifications"), std::string::npos);
}

}  // namespace
}  // namespace sandbox
