#pragma once
// HTTP client interface. A request is awaited from a routine:
//
//   HttpRequest request{HttpMethod::Post, url};
//   request.headers = {{"Content-Type", "application/json"}};
//   request.SetBody(json);
//   HttpResponse response = co_await http.Send(std::move(request));
//
// Completion is observed on the main thread by the client's per-frame poll. Destroying the
// awaiting routine (or the operation) cancels the transfer; nothing is delivered afterwards.
#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum class HttpMethod { Get, Post, Put };

// Generous enough for an upload over a slow mobile link.
inline constexpr std::chrono::milliseconds kDefaultHttpConnectTimeout{15'000};
inline constexpr std::chrono::milliseconds kDefaultHttpTimeout{60'000};

std::string_view HttpMethodName(HttpMethod method);

// One part of a multipart/form-data body: a text field, or a file when fileName is set.
struct HttpFormPart {
  std::string name;
  std::vector<std::uint8_t> data;
  std::string fileName;
  std::string contentType;

  static HttpFormPart Field(std::string name, std::string_view value);
  static HttpFormPart File(std::string name, std::string fileName, std::string contentType,
                           std::vector<std::uint8_t> data);
};

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  // Sent in this order.
  std::vector<std::pair<std::string, std::string>> headers;
  // Raw body bytes. Ignored when form parts are given.
  std::vector<std::uint8_t> body;
  // A multipart/form-data body instead of the raw one.
  std::vector<HttpFormPart> form;
  // Limit for the whole exchange; none = the client's default (HttpClientOptions::timeout).
  std::optional<std::chrono::milliseconds> timeout;
  // A proxy to send the request through ("socks5h://127.0.0.1:1080"); empty for a direct one.
  std::string proxy;

  void SetBody(std::string_view text) { body.assign(text.begin(), text.end()); }
};

enum class HttpResult {
  Success,              // a completed exchange with a 2xx status
  ConnectionError,      // could not connect, timed out, TLS refused, aborted
  ProtocolError,        // completed with a status other than 2xx (error text "HTTP/1.1 404 Not Found")
  DataProcessingError,  // completed, but the body could not be processed (a picture that does not decode)
};

std::string_view HttpResultName(HttpResult result);

struct HttpResponse {
  HttpResult result = HttpResult::ConnectionError;
  long statusCode = 0;  // 0 when no response arrived
  std::string error;    // empty on success
  std::vector<std::uint8_t> data;

  bool ok() const { return result == HttpResult::Success; }
  // The body read as UTF-8 text.
  std::string Text() const { return std::string(data.begin(), data.end()); }
};

// "HTTP/1.1 <code> <reason>", the error text of a non-2xx completion.
std::string HttpStatusLine(long statusCode);

// The response of a completed exchange: Success for 2xx, else ProtocolError with the status
// line as its error text.
HttpResponse CompletedHttpResponse(long statusCode, std::vector<std::uint8_t> data);

namespace detail {
// One request's state, shared by the client and the operation awaiting it. Main thread only.
struct HttpTransfer {
  bool done = false;
  HttpResponse response;
  std::coroutine_handle<> waiter;
  std::function<void()> cancel;  // set while the client still runs the transfer

  // Called by the client on completion: stores the response and resumes the routine.
  void Complete(HttpResponse result);
};
}  // namespace detail

// What Send() returns: co_await it for the HttpResponse.
class [[nodiscard]] HttpOperation {
 public:
  explicit HttpOperation(std::shared_ptr<detail::HttpTransfer> transfer)
      : transfer_(std::move(transfer)) {}
  HttpOperation(HttpOperation&& other) noexcept = default;
  HttpOperation& operator=(HttpOperation&& other) noexcept;
  HttpOperation(const HttpOperation&) = delete;
  HttpOperation& operator=(const HttpOperation&) = delete;
  ~HttpOperation() { Abandon(); }

  bool done() const { return transfer_ && transfer_->done; }

  bool await_ready() const { return done(); }
  void await_suspend(std::coroutine_handle<> h) { transfer_->waiter = h; }
  HttpResponse await_resume();

 private:
  void Abandon();
  std::shared_ptr<detail::HttpTransfer> transfer_;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Starts the request at once; the operation completes on a later frame.
  virtual HttpOperation Send(HttpRequest request) = 0;
};

struct HttpClientOptions {
  // PEM file of certificate authorities trusted in addition to the system's (private CAs,
  // tests). Verification stays on either way.
  std::string extraCaFile;
  // Limits for every request, so a server that accepts and never answers ends in a
  // ConnectionError instead of a wait without end. A request's own `timeout` replaces the
  // whole-exchange limit.
  std::chrono::milliseconds connectTimeout = kDefaultHttpConnectTimeout;
  std::chrono::milliseconds timeout = kDefaultHttpTimeout;
};

// The desktop client: libcurl's multi interface, driven by a frame poller (no thread of its
// own), TLS peer and host verification always on. Needs a live engine on this thread.
std::unique_ptr<HttpClient> CreateHttpClient(HttpClientOptions options = {});

}  // namespace platform
