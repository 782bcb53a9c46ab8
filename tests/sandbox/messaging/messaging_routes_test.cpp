// The sandbox's messaging endpoints and broker, on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sandbox/log.h"
#include "sandbox/multipart.h"
#include "sandbox/server.h"
#include "test_client.h"

namespace sandbox {
namespace {

using nlohmann::json;
using namespace sandbox::testing;
using namespace std::string_literals;

// The eight-byte PNG signature and then plain filler, 22 bytes in all. The upload test expects
// this to be accepted although no image data follows, while text under the same kind of file name
// is refused.
const std::string kPng = "\x89PNG\r\n\x1a\n-picture-bytes"s;

// Builds a multipart body from (name, fileName, data) triples. An empty fileName gives a plain
// text field; otherwise the part gets a filename and an image type. The delimiter XyZ must stay
// equal to the boundary that Post announces.
std::string Form(const std::vector<std::tuple<std::string, std::string, std::string>>& parts) {
  std::string body;
  for (const auto& [name, fileName, data] : parts) {
    body += "--XyZ\r\nContent-Disposition: form-data; name=\"" + name + "\"";
    if (!fileName.empty()) body += "; filename=\"" + fileName + "\"\r\nContent-Type: image/png";
    // The blank line ends the part's headers. The line break after the data belongs to the next
    // delimiter, so it is not part of the value.
    body += "\r\n\r\n" + data + "\r\n";
  }
  return body + "--XyZ--\r\n";
}

class MessagingEndpoints : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogLevel(LogLevel::Error);
    // Options is virtual and is called here, after construction, so the settings of a derived
    // fixture reach the server before it starts.
    port = server.Start(Options());
    player = MakeGuest(port);
  }
  void TearDown() override {
    server.Stop();
    SetLogLevel(LogLevel::Info);
  }
  virtual ServerOptions Options() { return TestOptions(); }

  HttpResult Get(const std::string& path, const std::string& token) {
    return Http(port, "GET", path, "", PlayerHeaders(token));
  }
  HttpResult Post(const std::string& path, const std::string& body, const std::string& token,
                  bool multipart = false) {
    Headers headers = {{"agentCode", "SANDBOX"}, {"Authorization", "Bearer " + token}};
    headers.emplace_back("Content-Type",
                         multipart ? "multipart/form-data; boundary=XyZ" : "application/json");
    return Http(port, "POST", path, body, headers);
  }
  json Admin(const std::string& action, json body) {
    // A call with {} passes a null json, which this assignment turns into an object, so actions
    // without arguments still name the player.
    body["userId"] = player.userId;
    HttpResult r = Http(port, "POST", "/admin/" + action, body.dump(),
                        {{"X-Admin-Key", kAdminKey}, {"Content-Type", "application/json"}});
    EXPECT_EQ(r.status, 200) << r.body;
    return r.Json()["data"];
  }
  // A logged-in STOMP connection with both subscriptions.
  void Login(WsClient& ws, const std::string& heartbeat = "10000,10000") {
    // A failed ASSERT leaves this helper but not the calling test, which then carries on with a
    // half-opened connection and fails again further down.
    ASSERT_TRUE(
        ws.Connect(port, "/api/v1/ws", "v12.stomp", {{"Authorization", "Bearer " + player.token}}));
    // STOMP ends a frame with a NUL byte. The s suffix on the last literal keeps it; as a plain C
    // string the literal would end just before it.
    ws.SendBinary("CONNECT\naccept-version:1.2\nheart-beat:" + heartbeat +
                  "\nhost:127.0.0.1\nAuthorization:Bearer " + player.token + "\n\n\0"s);
    auto connected = ws.Read();
    ASSERT_TRUE(connected && connected->starts_with("CONNECTED")) << connected.value_or("none");
    connectedFrame = *connected;
    ws.SendBinary("SUBSCRIBE\nid:sub-0\ndestination:/user/queue/messages\n\n\0"s);
    // The receipt is asked for on the second subscription. Frames are handled in order, so its
    // arrival shows that both are in place and a later push has a subscriber. Reading it here also
    // leaves the next Read for the message under test.
    ws.SendBinary(
        "SUBSCRIBE\nid:sub-1\ndestination:/user/notifications\nreceipt:subscribed\n\n\0"s);
    auto receipt = ws.Read();
    ASSERT_TRUE(receipt && receipt->starts_with("RECEIPT")) << receipt.value_or("none");
  }

  Server server;
  std::uint16_t port = 0;
  Player player;
  std::string connectedFrame;
};

TEST_F(MessagingEndpoints, UploadedPictureIsServedBackByItsAddress) {
  HttpResult up =
      Post("/api/v1/user/chat/upload", Form({{"file", "photo.png", kPng}}), player.token, true);
  ASSERT_EQ(up.status, 200) << up.body;
  const std::string address = up.Json()["data"];
  const std::size_t path = address.find("/api/v1/files/chat/");
  ASSERT_TRUE(address.starts_with("http://127.0.0.1") && path != std::string::npos) << address;
  // The upload answers with a full URL while Http takes port and path apart, hence the substr. No
  // headers are sent: the picture is served without a token.
  HttpResult picture = Http(port, "GET", address.substr(path), "", {});
  EXPECT_EQ(picture.status, 200);
  EXPECT_EQ(picture.body, kPng);

  // The name ends in .png and Form declares image/png, yet 415 is expected, so the content
  // decides.
  EXPECT_EQ(Post("/api/v1/user/chat/upload", Form({{"file", "a.png", "not a picture"}}),
                 player.token, true)
                .status,
            415);
  EXPECT_EQ(
      Post("/api/v1/user/chat/upload", Form({{"file", "a.png", kPng}}), "bad-token", true).status,
      401);
  EXPECT_EQ(Post("/api/v1/user/chat/upload", "--XyZ\r\nbroken", player.token, true).status, 400);
  // A picture of 3 MB passes the body limit that the other paths keep at 64 KB.
  std::string big = kPng + std::string(3145728 - kPng.size(), 'x');
  EXPECT_EQ(
      Post("/api/v1/user/chat/upload", Form({{"file", "big.png", big}}), player.token, true).status,
      200);
  // The picture above is exactly 3 * 1024 * 1024 = 3145728 bytes, signature included, and the form
  // around it makes the request longer still. One more byte is refused, so the limit is on the
  // file and not on the whole body.
  EXPECT_EQ(
      Post("/api/v1/user/chat/upload", Form({{"file", "big.png", big + "x"}}), player.token, true)
          .status,
      413);
}

TEST_F(MessagingEndpoints, ChatHistoryIsNewestFirstWithSupportAuthoredA) {
  WsClient ws;
  Login(ws);
  const std::string burmese = "\u1019\u1004\u103A\u1039\u1002\u101C\u102C";
  const std::string body = json{{"message", burmese}, {"type", "TEXT"}}.dump();
  // content-length counts bytes, not characters. The seven Burmese code points take three bytes
  // each, so this body of 35 characters is announced as 49.
  ws.SendBinary("SEND\ndestination:/app/chat\ncontent-type:application/json\ncontent-length:" +
                std::to_string(body.size()) + "\n\n" + body + '\0');
  // The admin's reply comes live, then both are in the history.
  for (int i = 0; i < 100 && Admin("chat-history", {}).empty(); ++i) {
    // SEND gets no answer to wait for, so the stored history is polled, for about 2 s at 20 ms a
    // step. Without the wait the reply could be stored first and the order checked below would
    // flip.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  json reply = Admin("chat", {{"message", "hello from support"}});
  EXPECT_EQ(reply["delivered"], 1) << reply;
  auto live = ws.Read();
  ASSERT_TRUE(live && live->starts_with("MESSAGE")) << live.value_or("none");
  EXPECT_NE(live->find("hello from support"), std::string::npos);

  json page = Get("/api/v1/user/chat/messages?page=0&size=20", player.token).Json()["data"];
  ASSERT_EQ(page["content"].size(), 2u) << page;
  EXPECT_EQ(page["content"][0]["message"], "hello from support");
  EXPECT_TRUE(page["content"][0]["createdBy"].get<std::string>().starts_with("A"));
  EXPECT_EQ(page["content"][1]["message"], burmese);
  EXPECT_EQ(page["content"][1]["createdBy"], player.userId);
  EXPECT_EQ(page["totalElements"], 2);
  // A page size of 1 cuts the content to one entry although two are stored.
  EXPECT_EQ(Get("/api/v1/user/chat/messages?page=0&size=1", player.token)
                .Json()["data"]["content"]
                .size(),
            1u);
}

TEST_F(MessagingEndpoints, NotificationsListPushAndMarkReadOnlyTheirOwn) {
  WsClient ws;
  Login(ws);
  Admin("notify", {{"title", "t"}, {"content", "Deposit done"}, {"notificationType", "Deposit"}});
  auto live = ws.Read();
  ASSERT_TRUE(live && live->find("\"notificationType\"") != std::string::npos)
      << live.value_or("none");
  json list =
      Get("/api/v1/user/notifications?page=0&size=15", player.token).Json()["data"]["content"];
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["read"], false);
  const int id = list[0]["id"];
  // A second guest holds a valid token, so the 404 comes from the notification belonging to
  // someone else and not from a failed login.
  Player other = MakeGuest(port);
  EXPECT_EQ(
      Post("/api/v1/user/notifications/" + std::to_string(id) + "/read", "", other.token).status,
      404);
  EXPECT_EQ(
      Post("/api/v1/user/notifications/" + std::to_string(id) + "/read", "", player.token).status,
      200);
  // A 200 does not show that the flag was stored, so it is read back through the admin side.
  EXPECT_EQ(Admin("notification", {{"id", id}})["read"], true);
  EXPECT_EQ(Post("/api/v1/user/notifications/x/read", "", player.token).status, 404);
}

TEST_F(MessagingEndpoints, FeedbackIsStoredAndListedForTheAdmin) {
  HttpResult sent = Post("/api/v1/user/feedback",
                         Form({{"content", "", "more fish games"},
                               {"fullName", "", "Ko Ko"},
                               {"phone", "", "0912345"},
                               {"file", "shot.png", kPng}}),
                         player.token, true);
  ASSERT_EQ(sent.status, 200) << sent.body;
  // The full name is a single space. The list read below must still hold one entry, so a refused
  // form leaves nothing behind.
  HttpResult missing = Post("/api/v1/user/feedback",
                            Form({{"content", "", "x"}, {"fullName", "", " "}, {"phone", "", "1"}}),
                            player.token, true);
  EXPECT_EQ(missing.status, 400);
  EXPECT_FALSE(missing.Json()["message"].get<std::string>().empty());
  json listed = Admin("feedback", {});
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["content"], "more fish games");
  EXPECT_EQ(listed[0]["fullName"], "Ko Ko");
  EXPECT_EQ(listed[0]["fileName"], "shot.png");
  EXPECT_EQ(listed[0]["fileBytes"], kPng.size());
}

TEST(Multipart, MalformedBodiesAreRefused) {
  // The boundary is quoted in the header but bare in the body, and the parser has to match the
  // two.
  const std::string type = "multipart/form-data; boundary=\"b\"";
  EXPECT_TRUE(
      ParseMultipart(type, "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nv\r\n--b--")
          .ok());
  // In turn: an empty body, a delimiter alone, a part cut off before its headers end, a part
  // without a Content-Disposition name, and a value with no closing delimiter.
  for (const std::string body :
       {""s, "--b"s, "--b\r\nno-headers"s, "--b\r\nX: y\r\n\r\nv\r\n--b--"s,
        "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nunterminated"s}) {
    EXPECT_FALSE(ParseMultipart(type, body).ok()) << body;
  }
  EXPECT_FALSE(ParseMultipart("application/json", "").ok());
}

// Runs the same fixture with intervals short enough to watch a heartbeat and a timeout within a
// test.
class BrokerHeartbeats : public MessagingEndpoints {
 protected:
  ServerOptions Options() override {
    ServerOptions options = TestOptions();
    options.stompHeartbeatSendMs = 200;
    options.stompHeartbeatReceiveMs = 300;
    return options;
  }
};

TEST_F(BrokerHeartbeats, BeatsAtTheNegotiatedRateAndDropsASilentClient) {
  WsClient ws;
  // The client offers a beat every 400 ms and asks for one every 200 ms. The CONNECTED frame
  // carries the server's own pair, not the negotiated result.
  Login(ws, "400,200");
  EXPECT_NE(connectedFrame.find("heart-beat:200,300"), std::string::npos) << connectedFrame;
  // The server sends every max(200, 200) ms.
  auto beat = ws.Read(std::chrono::seconds(2));
  ASSERT_TRUE(beat);
  EXPECT_EQ(*beat, "\n");
  // It expects one every max(300, 400) ms and drops the client after twice that in silence.
  bool closed = false;
  // Nothing is sent after Login, so the drop is due after 2 * 400 = 800 ms; the loop allows up to
  // 3 s. What Read returns is ignored because server beats may still arrive.
  for (int i = 0; i < 30 && !closed; ++i) {
    ws.Read(std::chrono::milliseconds(100));
    closed = ws.closed();
  }
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace sandbox
