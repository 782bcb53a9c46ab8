// The scripted HTTP double and the operation's hand-over to routines.
#include <gtest/gtest.h>

#include <optional>

#include "engine/testing/test_engine.h"
#include "platform/http/fake_http_client.h"

namespace platform {
namespace {

// Leaves out empty until the answer is handed over, so the tests can tell frame by frame whether
// it has arrived. out must outlive the routine or the routine must be stopped.
engine::Routine SendInto(HttpClient& http, HttpRequest request,
                         std::optional<HttpResponse>& out) {
  out = co_await http.Send(std::move(request));
}

// Sets nothing but the URL; the default method is what matches the scripts registered for
// HttpMethod::Get.
HttpRequest Get(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return request;
}

TEST(FakeHttpClient, AnswersByMethodAndPathAfterTheScriptedFrames) {
  engine::testing::TestEngine t;
  FakeHttpClient http;
  // The key has no query, so the request with ?x=1 still matches it. The final 3 is the delay in
  // frames: the answer is absent after three frames and there after the fourth.
  http.Script(HttpMethod::Get, "/api/v1/user/vip", {200, R"({"data":1})", 3});
  http.Script(HttpMethod::Get, "/api/v1/games?type=HOT_SLOT", {200, "slots"});
  // Same path as the first script but another method, so the two answers must not be mixed up.
  http.Script(HttpMethod::Post, "/api/v1/user/vip", {500, "down"});

  std::optional<HttpResponse> vip, slots, fish, post, missing;
  t.engine.StartRoutine(SendInto(http, Get("https://api.example/api/v1/user/vip?x=1"), vip));
  t.engine.StartRoutine(SendInto(http, Get("https://api.example/api/v1/games?type=HOT_SLOT"), slots));
  t.engine.StartRoutine(SendInto(http, Get("https://api.example/api/v1/games?type=FISH"), fish));
  HttpRequest request = Get("https://api.example/api/v1/user/vip");
  request.method = HttpMethod::Post;
  request.SetBody("{}");
  t.engine.StartRoutine(SendInto(http, request, post));
  t.engine.StartRoutine(SendInto(http, Get("https://api.example/nothing"), missing));
  t.Frames(2);
  EXPECT_FALSE(vip);
  ASSERT_TRUE(slots && fish && post && missing);
  EXPECT_EQ(slots->result, HttpResult::Success);
  EXPECT_EQ(slots->Text(), "slots");
  EXPECT_EQ(fish->statusCode, 404);  // a key with a query must match it
  EXPECT_EQ(post->result, HttpResult::ProtocolError);
  EXPECT_EQ(post->error, "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(post->Text(), "down");
  EXPECT_EQ(missing->error, "HTTP/1.1 404 Not Found");
  t.Frames(1);
  EXPECT_FALSE(vip);  // three frames of delay after the first
  t.Frames(1);
  ASSERT_TRUE(vip);
  EXPECT_EQ(vip->Text(), R"({"data":1})");

  // Requests are recorded in the order they were started, including the one with no script. The
  // POST was started fourth, hence index 3.
  ASSERT_EQ(http.requests().size(), 5u);
  EXPECT_EQ(http.requests()[3].method, HttpMethod::Post);
  EXPECT_EQ(std::string(http.requests()[3].body.begin(), http.requests()[3].body.end()), "{}");
}

TEST(FakeHttpClient, AnswersForOneKeyAreUsedInTurnThenTheLastRepeats) {
  engine::testing::TestEngine t;
  FakeHttpClient http;
  http.Script(HttpMethod::Get, "/me", FakeHttpAnswer::Failure("Could not resolve host"));
  http.Script(HttpMethod::Get, "/me", {200, "second"});
  // Sized up front and never grown, because each routine keeps a reference to its element and a
  // reallocation would leave it dangling.
  std::vector<std::optional<HttpResponse>> out(3);
  for (auto& slot : out) {
    t.engine.StartRoutine(SendInto(http, Get("http://h/me"), slot));
    t.Frames(1);
  }
  // Each request needs a frame after the one that started it, and the loop's last frame is not
  // enough for the third.
  t.Frames(1);
  EXPECT_EQ(out[0]->result, HttpResult::ConnectionError);
  EXPECT_EQ(out[0]->error, "Could not resolve host");
  EXPECT_EQ(out[0]->statusCode, 0);
  EXPECT_EQ(out[1]->Text(), "second");
  EXPECT_EQ(out[2]->Text(), "second");
}

TEST(FakeHttpClient, StoppingTheRoutineCancelsAndDropsTheAnswer) {
  engine::testing::TestEngine t;
  FakeHttpClient http;
  // With a delay of 5 frames the answer is still pending when the routine is stopped after 2. The
  // ten frames run later go well past the delay, so an answer that was not dropped would show up
  // in out.
  http.Script(HttpMethod::Get, "/slow", {200, "late", 5});
  std::optional<HttpResponse> out;
  auto handle = t.engine.StartRoutine(SendInto(http, Get("http://h/slow"), out));
  t.Frames(2);
  t.engine.StopRoutine(handle);
  // Both counters are read before another frame runs, so cancelling has to take effect inside
  // StopRoutine.
  EXPECT_EQ(http.cancelledCount(), 1);
  EXPECT_EQ(http.pendingCount(), 0);
  t.Frames(10);
  EXPECT_FALSE(out);
}

TEST(HttpStatusLine, UsesTheStandardReasonPhrase) {
  EXPECT_EQ(HttpStatusLine(404), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(HttpStatusLine(502), "HTTP/1.1 502 Bad Gateway");
  // A code without a standard phrase still gives a complete status line.
  EXPECT_EQ(HttpStatusLine(599), "HTTP/1.1 599 Unknown");
  EXPECT_EQ(CompletedHttpResponse(204, {}).result, HttpResult::Success);
  // 304 is not an error status in HTTP, yet it counts as a ProtocolError here, unlike 204.
  EXPECT_EQ(CompletedHttpResponse(304, {}).result, HttpResult::ProtocolError);
}

}  // namespace
}  // namespace platform
