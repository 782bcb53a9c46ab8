#pragma once
// Test double for code that sends HTTP requests: scripted answers keyed by method and path,
// optional delays in frames, and a record of every request.
//
//   platform::FakeHttpClient http;
//   http.Script(HttpMethod::Get, "/api/v1/user/vip", {200, R"({"data":{}})"});
//   ... the screen under test sends; t.Frames(2);
//   EXPECT_EQ(http.requests()[0].headers[0].first, "Authorization");
#include <optional>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "platform/http/http.h"

namespace platform {

struct FakeHttpAnswer {
  FakeHttpAnswer(long status = 200, std::string body = {}, int delayFrames = 0)
      : status(status), body(std::move(body)), delayFrames(delayFrames) {}
  // No response at all: a ConnectionError with this text.
  static FakeHttpAnswer Failure(std::string error, int delayFrames = 0) {
    FakeHttpAnswer answer(0, {}, delayFrames);
    answer.connectionError = std::move(error);
    return answer;
  }

  long status = 200;
  std::string body;
  // Frames the answer takes; 0 completes on the next frame, as the real client does at best.
  int delayFrames = 0;
  // A failure without a response instead (ConnectionError with this text).
  std::optional<std::string> connectionError;
};

class FakeHttpClient : public HttpClient, private engine::FramePoller {
 public:
  FakeHttpClient() = default;
  ~FakeHttpClient() override;

  // Answers for one method and path. The path is the URL's path ("/api/v1/user/vip"); a key
  // with a query ("/games?size=150") must match the query too. Several answers for one key are
  // used in turn, the last one repeatedly. Unscripted requests get 404.
  void Script(HttpMethod method, std::string path, FakeHttpAnswer answer);

  HttpOperation Send(HttpRequest request) override;

  const std::vector<HttpRequest>& requests() const { return requests_; }
  // Requests whose awaiting routine went away before the answer.
  int cancelledCount() const { return cancelled_; }
  int pendingCount() const { return static_cast<int>(pending_.size()); }

 private:
  struct Rule {
    HttpMethod method;
    std::string path;
    std::vector<FakeHttpAnswer> answers;
    std::size_t used = 0;
  };
  struct Pending {
    std::shared_ptr<detail::HttpTransfer> transfer;
    FakeHttpAnswer answer;
    int framesLeft;
  };
  void PollFrame() override;
  FakeHttpAnswer Answer(const HttpRequest& request);

  std::vector<Rule> rules_;
  std::vector<HttpRequest> requests_;
  std::vector<Pending> pending_;
  int cancelled_ = 0;
  bool polling_ = false;
};

// The path of a URL with its query, without scheme, host and fragment: "/a/b?c=1".
std::string HttpUrlPath(std::string_view url);

}  // namespace platform
