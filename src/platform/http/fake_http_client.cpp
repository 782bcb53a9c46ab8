/*
 * Plays back scripted HTTP answers without a network. Send picks the answer at once and queues it,
 * and PollFrame delivers it on a later frame through the transfer shared with the caller's
 * operation. The client is registered as a frame poller only while something is queued, and
 * polling_ tracks that.
 */
#include "platform/http/fake_http_client.h"

#include <algorithm>

namespace platform {

std::string HttpUrlPath(std::string_view url) {
  std::size_t scheme = url.find("://");
  std::size_t start = scheme == std::string_view::npos ? 0 : url.find('/', scheme + 3);
  if (start == std::string_view::npos) return "/";
  std::string_view rest = url.substr(start);
  rest = rest.substr(0, rest.find('#'));
  if (!rest.empty() && rest.front() == '?') return "/" + std::string(rest);
  return std::string(rest);
}

FakeHttpClient::~FakeHttpClient() {
  if (polling_) engine::RemoveFramePoller(this);
}

void FakeHttpClient::Script(HttpMethod method, std::string path, FakeHttpAnswer answer) {
  for (Rule& rule : rules_) {
    if (rule.method == method && rule.path == path) {
      rule.answers.push_back(std::move(answer));
      return;
    }
  }
  rules_.push_back({method, std::move(path), {std::move(answer)}});
}

FakeHttpAnswer FakeHttpClient::Answer(const HttpRequest& request) {
  std::string full = HttpUrlPath(request.url);
  std::string path = full.substr(0, full.find('?'));
  for (Rule& rule : rules_) {
    // A key without a query matches any query: "/games" accepts "/games?size=150". The first
    // matching rule in script order wins.
    bool withQuery = rule.path.find('?') != std::string::npos;
    if (rule.method != request.method || rule.path != (withQuery ? full : path)) continue;
    // Script never leaves a rule without answers, so size() - 1 cannot wrap. With two answers,
    // used = 0, 1, 2 picks indexes 0, 1, 1.
    const FakeHttpAnswer& answer = rule.answers[std::min(rule.used, rule.answers.size() - 1)];
    ++rule.used;
    return answer;
  }
  return FakeHttpAnswer(404);
}

HttpOperation FakeHttpClient::Send(HttpRequest request) {
  auto transfer = std::make_shared<detail::HttpTransfer>();
  FakeHttpAnswer answer = Answer(request);
  requests_.push_back(std::move(request));
  auto* raw = transfer.get();
  // Captures the raw pointer because a shared_ptr stored inside its own transfer would keep it
  // alive in a cycle.
  transfer->cancel = [this, raw] {
    auto removed = std::erase_if(pending_, [raw](const Pending& p) { return p.transfer.get() == raw; });
    cancelled_ += static_cast<int>(removed);
  };
  pending_.push_back({transfer, std::move(answer), 0});
  pending_.back().framesLeft = pending_.back().answer.delayFrames;
  if (!polling_) {
    polling_ = true;
    engine::AddFramePoller(this);
  }
  return HttpOperation(transfer);
}

void FakeHttpClient::PollFrame() {
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // The old value is tested, so a delay of 2 is seen as 2, 1, 0 and completes on the third poll.
    if (it->framesLeft-- <= 0) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Runs after the queue walk because a resumed routine may call Send or cancel, which changes
  // pending_ and would invalidate the iterator.
  for (Pending& p : due) {
    HttpResponse response;
    if (p.answer.connectionError) {
      response.error = *p.answer.connectionError;
    } else {
      response = CompletedHttpResponse(
          p.answer.status, std::vector<std::uint8_t>(p.answer.body.begin(), p.answer.body.end()));
    }
    p.transfer->Complete(std::move(response));
  }
  if (pending_.empty() && polling_) {
    polling_ = false;
    engine::RemoveFramePoller(this);
  }
}

}  // namespace platform
