/*
 * Drives REST calls through a fake HTTP client and checks the request that goes out, the reactions
 * that run and the lines that are logged. A test scripts an answer for a path and fills in a
 * RestCall; Run then starts SendRest as a routine on the Owner component and steps frames, while
 * the reactions write into one shared record that the test compares. An answer must be scripted
 * before its call runs. The header test needs no client, as it looks at the built request alone.
 * The configuration and the token are static, so the fixture sets and clears them around each
 * test.
 */
#include "session/rest_call.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/testing/test_engine.h"
#include "platform/http/fake_http_client.h"
#include "session/api_manager.h"
#include "session/global_value_manager.h"
#include "tests/session/support/http_requests.h"

namespace session {
namespace {

using platform::HttpMethod;
using testing::Answer;
using testing::BodyOf;
using testing::HeaderOf;

// Has no behaviour of its own: a routine needs a component to run on, and the last test switches
// this one off to stop it.
class Owner : public engine::Behaviour {};

// What the reactions saw, in order.
struct Seen {
  // Hiding the overlay is not listed here but kept in the two fields below, so an expected list
  // starts with "show" and has no entry for the end.
  std::vector<std::string> events;
  // Stays empty until hideOverlay runs, which tells a call that was cut off from one that ended.
  std::optional<RestOutcome> hidden;
  int hideCount = 0;
};

class RestCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServiceConfig config;
    config.apiUrl = "https://api.example.test/";
    config.agentcode = "AG-9";
    GlobalValueManager::Configure(config);
    APIManager::Token = "tok-secret-1";
    t.LoadScene([this](engine::Scene&) {
      owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
    });
  }
  void TearDown() override {
    GlobalValueManager::Configure({});
    APIManager::Token.clear();
  }

  // Builds reactions that record into seen. A test passes its own onSuccess to throw like a parser
  // would, or to leave the answer unrecorded.
  RestReactions Reactions(std::function<void(const std::string&)> onSuccess = {}) {
    RestReactions r;
    r.showOverlay = [this] { seen.events.push_back("show"); };
    r.hideOverlay = [this](RestOutcome o) {
      seen.hidden = o;
      ++seen.hideCount;
    };
    r.showError = [this](std::string_view m) { seen.events.push_back("error:" + std::string(m)); };
    // An empty std::function tests as false, so the default argument and a nullptr both select the
    // recorder.
    r.onSuccess = onSuccess ? onSuccess : [this](const std::string& text) {
      seen.events.push_back("success:" + text);
    };
    r.onFailure = [this](const platform::HttpResponse& response) {
      seen.events.push_back("failure:" + std::to_string(response.statusCode));
    };
    return r;
  }

  // Three frames are enough for an answer scripted without delay. A test with a delayed answer
  // starts the routine and steps the frames itself.
  void Run(RestCall call, RestReactions reactions) {
    owner->StartRoutine(SendRest(http, std::move(call), std::move(reactions)));
    t.Frames(3);
  }

  // The client and the record are declared before the engine and so destroyed after it: the
  // engine's routines refer to both.
  platform::FakeHttpClient http;
  Seen seen;
  engine::testing::TestEngine t;
  Owner* owner = nullptr;
};

TEST_F(RestCallTest, HeadersFollowTheCallKind) {
  using Headers = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    bool authorized, contentType, acceptJson;
    // The list is compared as a whole, so the order of the headers counts as much as their values.
    Headers headers;
    bool multipart = false;
  } cases[] = {
      {"authorized read",
       true,
       false,
       false,
       {{"Authorization", "Bearer tok-secret-1"}, {"agentCode", "AG-9"}}},
      {"authorized JSON",
       true,
       true,
       false,
       {{"Content-Type", "application/json"},
        {"Authorization", "Bearer tok-secret-1"},
        {"agentCode", "AG-9"}}},
      {"anonymous",
       false,
       true,
       false,
       {{"Content-Type", "application/json"}, {"agentCode", "AG-9"}}},
      {"game launch",
       true,
       true,
       true,
       {{"Content-Type", "application/json"},
        {"Authorization", "Bearer tok-secret-1"},
        {"agentCode", "AG-9"},
        {"Accept", "application/json"}}},
      {"multipart upload",
       true,
       true,
       false,
       {{"Authorization", "Bearer tok-secret-1"}, {"agentCode", "AG-9"}},
       true},
  };
  for (const auto& c : cases) {
    RestCall call;
    call.method = HttpMethod::Post;
    call.path = "api/v1/user/notifications/7/read";
    call.authorized = c.authorized;
    call.contentType = c.contentType;
    call.acceptJson = c.acceptJson;
    // The upload row sets contentType and still expects no Content-Type header: a multipart type
    // has to name its boundary, so the JSON type would be wrong for it.
    if (c.multipart) call.form.push_back(platform::HttpFormPart::Field("content", "hi"));
    platform::HttpRequest request = BuildRestRequest(call);
    EXPECT_EQ(request.form.size(), c.multipart ? 1u : 0u) << c.what;
    EXPECT_EQ(request.headers, c.headers) << c.what;
    // The configured address ends in a slash and the path starts without one, so joining them
    // gives exactly one.
    EXPECT_EQ(request.url, "https://api.example.test/api/v1/user/notifications/7/read");
    EXPECT_TRUE(request.body.empty());
  }
}

TEST_F(RestCallTest, OutcomesRunTheirStepsAndAlwaysHideTheOverlayOnce) {
  const std::string kWrong(kSomethingWrongMessage), kNoNet(kNoInternetMessage);
  struct Case {
    const char* what;
    // A guarded call checks reachability before it sends and looks for HTML before it looks at the
    // status: the 502 row with an HTML body ends as HtmlAnswer, not as Failure. An unguarded call
    // does neither.
    bool guarded;
    bool reachable;
    long status;
    const char* body;
    // Makes onSuccess throw, in place of a parser that rejects the body. The exception must end as
    // ParseFailure and not leave the routine.
    bool throws;
    RestOutcome outcome;
    std::vector<std::string> events;  // after "show"
    // The 0 of the offline row shows that the request was never sent, not merely that its answer
    // was ignored.
    int requests;
  } cases[] = {
      {"ok",
       false,
       true,
       200,
       R"({"data":1})",
       false,
       RestOutcome::Success,
       {R"(success:{"data":1})"},
       1},
      {"errorCode in a 2xx envelope",
       true,
       true,
       200,
       R"({"errorCode":"E42","data":{}})",
       false,
       RestOutcome::Success,
       {R"(success:{"errorCode":"E42","data":{}})"},
       1},
      {"guarded, offline",
       true,
       false,
       200,
       "{}",
       false,
       RestOutcome::NoInternet,
       {"error:" + kNoNet},
       0},
      {"unguarded calls ignore reachability",
       false,
       false,
       200,
       "{}",
       false,
       RestOutcome::Success,
       {"success:{}"},
       1},
      {"guarded HTML with 200",
       true,
       true,
       200,
       "<html>proxy</html>",
       false,
       RestOutcome::HtmlAnswer,
       {"error:" + kWrong},
       1},
      {"guarded HTML after white space",
       true,
       true,
       502,
       "\n  <!DOCTYPE html>",
       false,
       RestOutcome::HtmlAnswer,
       {"error:" + kWrong},
       1},
      {"unguarded HTML fails in parsing",
       false,
       true,
       200,
       "<html>",
       true,
       RestOutcome::ParseFailure,
       {"error:" + kWrong},
       1},
      {"empty body", false, true, 200, "", true, RestOutcome::ParseFailure, {"error:" + kWrong}, 1},
      {"4xx with JSON is not parsed",
       true,
       true,
       409,
       R"({"message":"taken"})",
       false,
       RestOutcome::Failure,
       {"failure:409"},
       1},
      {"5xx", false, true, 503, "{}", false, RestOutcome::Failure, {"failure:503"}, 1},
  };
  int index = 0;
  for (const auto& c : cases) {
    seen = {};
    // A path of its own for each row keeps an answer that was never fetched, as in the offline
    // row, from being given to a later one.
    const std::string path = "api/v1/case/" + std::to_string(index++);
    t.app().reachability = c.reachable ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                       : engine::NetworkReachability::NotReachable;
    // The client keeps the requests of all rows, so a row's own number is the difference.
    size_t before = http.requests().size();
    // Answers are scripted under the URL's path with its leading slash, while the path of a call
    // goes without it.
    http.Script(HttpMethod::Post, "/" + path, Answer(c.status, c.body));
    RestCall call;
    call.method = HttpMethod::Post;
    call.path = path;
    call.body = "{}";
    call.guarded = c.guarded;
    Run(call, Reactions(c.throws ? std::function<void(const std::string&)>(
                                       [](const std::string&) { throw std::runtime_error("bad"); })
                                 : nullptr));
    std::vector<std::string> expected{"show"};
    expected.insert(expected.end(), c.events.begin(), c.events.end());
    EXPECT_EQ(seen.events, expected) << c.what;
    EXPECT_EQ(seen.hidden, c.outcome) << c.what;
    EXPECT_EQ(seen.hideCount, 1) << c.what;
    EXPECT_EQ(http.requests().size() - before, static_cast<size_t>(c.requests)) << c.what;
  }
}

TEST_F(RestCallTest, LogLinesNameAddressBodyAnswerAndFailure) {
  http.Script(HttpMethod::Post, "/api/v1/user/feedback-like", Answer(200, R"({"a":1})"));
  http.Script(HttpMethod::Get, "/api/v1/user/vip", Answer(401, "{}"));
  RestCall post;
  post.method = HttpMethod::Post;
  post.path = "api/v1/user/feedback-like";
  post.body = R"({"amount":5})";
  // Replaces the default wording, which the second call shows as "Sending request to: ".
  post.sendLogPrefix = "Sending POST request to: ";
  Run(post, Reactions());
  // The method is left at its default, and the answer is scripted for Get, so this call relies on
  // that default.
  RestCall get;
  get.path = "api/v1/user/vip";
  get.failureLogPrefix = "Game load failed: ";
  Run(get, Reactions());

  std::vector<std::string> lines;
  for (const auto& line : t.log.Lines()) lines.push_back(line.text);
  std::vector<std::string> expected{
      "Sending POST request to: https://api.example.test/api/v1/user/feedback-like",
      R"(Request Body: {"amount":5})",
      R"(Raw Response: {"a":1})",
      "Sending request to: https://api.example.test/api/v1/user/vip",
      "Raw Response: {}",
      "Game load failed: HTTP/1.1 401 Unauthorized",
      "Status Code: 401",
  };
  // The whole log is compared, so an extra line fails the test. The second call has no body and
  // must not log a "Request Body" line.
  EXPECT_EQ(lines, expected);
}

TEST_F(RestCallTest, ParseFailuresAreLoggedWithTheirReason) {
  http.Script(HttpMethod::Get, "/api/v1/user/auth/me", Answer(200, "{"));
  RestCall call;
  call.path = "api/v1/user/auth/me";
  RestReactions r = Reactions([](const std::string&) { throw std::runtime_error("no data"); });
  r.showError = nullptr;  // a background read: the log only
  Run(call, std::move(r));
  EXPECT_TRUE(t.log.Contains("Failed to parse response: no data"));
  // The missing showError is skipped without stopping the rest: the overlay is still hidden, with
  // the outcome that tells the caller what went wrong.
  EXPECT_EQ(seen.hidden, RestOutcome::ParseFailure);
  EXPECT_EQ(seen.events, std::vector<std::string>{"show"});
}

// Login, registration and guest generation: neither what goes out nor what comes back is logged.
TEST_F(RestCallTest, CredentialBodiesAndTokenAnswersStayOutOfTheLog) {
  struct Case {
    const char* path;
    const char* body;
    long status;
    const char* answer;
  } cases[] = {
      {"api/v1/user/auth/login", R"({"username":"p1","password":"pw-77x"})", 200,
       R"({"token":"tok-live-1"})"},
      {"api/v1/user/auth/login", R"({"username":"p1","password":"pw-77x"})", 401,
       R"({"message":"pw-77x rejected"})"},
      {"api/v1/user/auth/register",
       R"({"username":"p1","password":"pw-77x","confirmPassword":"pw-77x"})", 200,
       R"({"data":{"token":"tok-live-2"}})"},
      {"api/v1/user/auth/register", R"({"marketingAgentCode":""})", 200,
       R"({"data":{"token":"tok-live-3"}})"},
  };
  for (const auto& c : cases) {
    // The login and register paths occur twice each, so every answer is scripted just before the
    // call that fetches it.
    http.Script(HttpMethod::Post, std::string("/") + c.path, Answer(c.status, c.answer));
    RestCall call;
    call.method = HttpMethod::Post;
    call.path = c.path;
    call.body = c.body;
    call.authorized = false;
    call.guarded = true;
    // The two flags work separately: this one keeps the request body out of the log, the next one
    // the answer. The account binding below sets only the first.
    call.bodyHoldsCredentials = true;
    call.responseHoldsToken = true;
    Run(call, Reactions([](const std::string&) {}));
  }
  // The account binding: its password stays out, its answer (no token in it) is logged.
  http.Script(HttpMethod::Put, "/api/v1/user/auth/bind-account",
              Answer(200, R"({"message":"Account bound"})"));
  RestCall bind;
  bind.method = HttpMethod::Put;
  bind.path = "api/v1/user/auth/bind-account";
  bind.body = R"({"username":"p1","password":"pw-77x","confirmPassword":"pw-77x"})";
  bind.guarded = true;
  bind.bodyHoldsCredentials = true;
  Run(bind, Reactions([](const std::string&) {}));
  EXPECT_TRUE(t.log.Contains(R"(Raw Response: {"message":"Account bound"})"));
  // Four rows and the account binding.
  ASSERT_EQ(http.requests().size(), 5u);
  // Keeping a body out of the log must not change what is sent.
  EXPECT_EQ(BodyOf(http.requests()[0]), cases[0].body);
  for (const auto& line : t.log.Lines()) {
    // "tok-live" is the common start of the tokens in the three answers, and "tok-secret-1" is the
    // bearer token that the fixture sets.
    for (const char* secret : {"pw-77x", "tok-live", "tok-secret-1"}) {
      EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
  }
  // The address is still logged, so a call that logged nothing at all would fail here.
  EXPECT_TRUE(
      t.log.Contains("Sending request to: https://api.example.test/api/v1/user/auth/login"));
}

TEST_F(RestCallTest, StoppingTheOwnerCancelsTheCallAndDropsItsAnswer) {
  // The delay of five frames leaves the request pending when the owner is switched off.
  http.Script(HttpMethod::Get, "/api/v1/user/vip", Answer(200, "{}", 5));
  RestCall call;
  call.path = "api/v1/user/vip";
  owner->StartRoutine(SendRest(http, call, Reactions()));
  t.Frames(1);
  EXPECT_EQ(http.pendingCount(), 1);
  // Deactivating the object stops its routines, and the end of this one is what cancels the
  // request.
  owner->gameObject()->SetActive(false);
  // Goes well past the five frames, so an answer that was still delivered would show up in the
  // events.
  t.Frames(10);
  EXPECT_EQ(http.cancelledCount(), 1);
  EXPECT_EQ(seen.events, std::vector<std::string>{"show"});
  // No reaction runs after the routine is stopped, not even hideOverlay, so whoever stops a call
  // has to deal with the overlay.
  EXPECT_EQ(seen.hideCount, 0);
}

}  // namespace
}  // namespace session
