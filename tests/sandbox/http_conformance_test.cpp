// The sandbox as a generic HTTP/1.1 client meets it: exact bytes on a raw connection, so the
// framing (HEAD, pipelining, Expect, stray CRLF) is what is tested, not a client library's view.
#include <gtest/gtest.h>

#include <regex>

#include "raw_connection.h"
#include "sandbox/log.h"
#include "sandbox/server.h"
#include "test_client.h"

namespace sandbox {
namespace {

using namespace sandbox::testing;

class HttpConformance : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogLevel(LogLevel::Error);
    port = server.Start(TestOptions());
  }
  void TearDown() override {
    server.Stop();
    SetLogLevel(LogLevel::Info);
  }
  // Sends the bytes on a fresh connection and reads one answer per expected status.
  std::vector<RawResponse> Exchange(const std::string& bytes, std::size_t answers,
                                    bool firstBodyless = false) {
    RawConnection connection;
    std::vector<RawResponse> out;
    if (!connection.Connect(port) || !connection.Send(bytes)) return out;
    for (std::size_t i = 0; i < answers; ++i) {
      auto answer = connection.Read(firstBodyless && i == 0);
      if (!answer) break;
      out.push_back(std::move(*answer));
    }
    return out;
  }

  Server server;
  std::uint16_t port = 0;
};

const std::regex kImfDate(
    R"(^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d GMT$)");

TEST_F(HttpConformance, RequestFramingTable) {
  const std::string echo = "GET /ip/text HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> statuses;
    bool firstBodyless = false;
  };
  const std::vector<Case> cases = {
      {"HEAD answered as GET, then the next request on the same connection",
       "HEAD /ip/text HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + echo,
       {200, 200},
       true},
      {"stray CRLF between pipelined requests",
       echo + "\r\n" + echo + "\r\n\r\n" + echo,
       {200, 200, 200}},
      {"absolute-form target",
       "GET http://127.0.0.1:" + std::to_string(port) +
           "/ip/text HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + echo,
       {200, 200}},
      {"HTTP/1.1 without Host", "GET /ip/text HTTP/1.1\r\n\r\n", {400}},
      {"HTTP/1.1 with two Hosts", "GET /ip/text HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", {400}},
      {"HTTP/1.0 needs no Host", "GET /ip/text HTTP/1.0\r\n\r\n", {200}},
      {"unknown method", "FROBNICATE /ip/text HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", {501}},
      {"method no route serves", "PROPFIND /ip/text HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", {501}},
      {"an expectation other than 100-continue",
       "POST /api/v1/user/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: tea\r\nContent-Length: "
       "2\r\n\r\n{}",
       {417}},
  };
  for (const Case& c : cases) {
    auto answers = Exchange(c.bytes, c.statuses.size(), c.firstBodyless);
    ASSERT_EQ(answers.size(), c.statuses.size()) << c.name;
    for (std::size_t i = 0; i < answers.size(); ++i) {
      EXPECT_EQ(answers[i].status, c.statuses[i]) << c.name << " #" << i;
      EXPECT_TRUE(std::regex_match(answers[i].Header("date"), kImfDate))
          << c.name << ": " << answers[i].Header("date");
    }
    if (c.firstBodyless) {
      EXPECT_EQ(answers[0].Header("content-length"), answers[1].Header("content-length")) << c.name;
      EXPECT_EQ(answers[1].body, "127.0.0.1\n") << c.name;
    } else if (c.statuses.front() == 200) {
      EXPECT_EQ(answers[0].body, "127.0.0.1\n") << c.name;
    }
  }
}

TEST_F(HttpConformance, EveryMethodRefusalNamesTheAllowedMethods) {
  Player guest = MakeGuest(port);
  struct Case {
    const char* method;
    const char* target;
    const char* allow;
  };
  for (const Case& c : std::vector<Case>{
           {"POST", "/download", "GET, HEAD"},
           {"DELETE", "/ip/json", "GET, HEAD"},
           {"GET", "/api/v1/user/auth/login", "POST"},
           {"HEAD", "/api/v1/user/auth/register", "POST"},
           {"PUT", "/api/v1/user/auth/me", "GET, HEAD"},
           {"POST", "/api/v1/user/operators/games", "GET, HEAD"},
           {"POST", "/api/v1/user/vip", "GET, HEAD"},
           {"GET", "/api/v1/user/vip/bonus/1/claim", "POST"},
           {"POST", "/api/v1/user/main-balance-transactions", "GET, HEAD"},
           {"GET", "/api/v1/user/main-balance-transactions/deposit", "POST"},
           {"PATCH", "/api/v1/user/bank/gold/withdraw", "POST"},
           {"POST", "/api/v1/user/chat/messages", "GET, HEAD"},
           {"GET", "/api/v1/user/feedback", "POST"},
           {"POST", "/api/v1/user/auth/bind-account", "PUT"},
           {"GET", "/api/v1/user/operators/launch-game", "POST"},
           {"POST", "/images/games/sb-golden-buffalo.png", "GET, HEAD"},
           {"POST", "/provider/games/sb-golden-buffalo", "GET, HEAD"},
       }) {
    std::string request =
        std::string(c.method) + " " + c.target +
        " HTTP/1.1\r\nHost: 127.0.0.1\r\nagentCode: TEST\r\nAuthorization: Bearer " + guest.token +
        "\r\nContent-Length: 0\r\n\r\n";
    auto answers = Exchange(request, 1, std::string_view(c.method) == "HEAD");
    ASSERT_EQ(answers.size(), 1u) << c.method << " " << c.target;
    EXPECT_EQ(answers[0].status, 405) << c.method << " " << c.target;
    EXPECT_EQ(answers[0].Header("allow"), c.allow) << c.method << " " << c.target;
  }
}

TEST_F(HttpConformance, ExpectContinueIsAnsweredBeforeTheBodyOrWithTheFinalStatus) {
  const std::string body = R"({"username":"nobody","password":"pass1234"})";
  RawConnection connection;
  ASSERT_TRUE(connection.Connect(port));
  ASSERT_TRUE(connection.Send(
      "POST /api/v1/user/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nagentCode: TEST\r\n"
      "Content-Type: application/json\r\nExpect: 100-continue\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n"));
  auto go = connection.Read(true);
  ASSERT_TRUE(go);
  EXPECT_EQ(go->status, 100);
  ASSERT_TRUE(connection.Send(body));
  auto answer = connection.Read();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 401);

  // A body over the limit is refused on the headers alone, without inviting it.
  auto refused = Exchange(
      "POST /api/v1/user/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\n"
      "Content-Length: 99999999\r\n\r\n",
      1);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].status, 413);
}

// The addresses the sandbox hands out are built on its own public address: a request that names
// another host cannot make the catalog point players anywhere else.
TEST_F(HttpConformance, HandedOutAddressesIgnoreTheRequestsHost) {
  Player guest = MakeGuest(port);
  const std::string request =
      "GET /api/v1/user/operators/games?gameType=HOT_SLOT HTTP/1.1\r\nHost: evil.example\r\n"
      "agentCode: TEST\r\nAuthorization: Bearer " + guest.token + "\r\n\r\n";
  auto answers = Exchange(request, 1, false);
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_EQ(answers[0].status, 200) << answers[0].body;
  EXPECT_EQ(answers[0].body.find("evil.example"), std::string::npos);
  EXPECT_NE(answers[0].body.find("http://127.0.0.1:" + std::to_string(port) + "/images/"),
            std::string::npos)
      << answers[0].body.substr(0, 400);
}

}  // namespace
}  // namespace sandbox
