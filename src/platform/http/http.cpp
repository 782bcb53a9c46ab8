/*
 * Holds the parts of HTTP handling that do not depend on a particular client: names, form parts,
 * response building and the life of a transfer. A client ends a transfer with Complete, which
 * stores the response and wakes the waiting routine; the operation ends it early with Abandon.
 * Both work on the same HttpTransfer, whose done flag decides which of them came first.
 */
#include "platform/http/http.h"

#include "engine/routine.h"

namespace platform {

std::string_view HttpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Post:
      return "POST";
    case HttpMethod::Put:
      return "PUT";
  }
  return "GET";
}

std::string_view HttpResultName(HttpResult result) {
  switch (result) {
    case HttpResult::Success:
      return "Success";
    case HttpResult::ConnectionError:
      return "ConnectionError";
    case HttpResult::ProtocolError:
      return "ProtocolError";
    case HttpResult::DataProcessingError:
      return "DataProcessingError";
  }
  return "ConnectionError";
}

HttpFormPart HttpFormPart::Field(std::string name, std::string_view value) {
  return {std::move(name), std::vector<std::uint8_t>(value.begin(), value.end()), {}, {}};
}

HttpFormPart HttpFormPart::File(std::string name, std::string fileName, std::string contentType,
                                std::vector<std::uint8_t> data) {
  // Values follow the member order, data before fileName, not the parameter order.
  return {std::move(name), std::move(data), std::move(fileName), std::move(contentType)};
}

std::string HttpStatusLine(long code) {
  // The standard phrases, so the text is the same whatever the server (or HTTP/2) sends.
  static const std::pair<long, const char*> kReasons[] = {
      {200, "OK"}, {201, "Created"}, {202, "Accepted"}, {204, "No Content"},
      {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"},
      {304, "Not Modified"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
      {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"},
      {404, "Not Found"}, {405, "Method Not Allowed"}, {406, "Not Acceptable"},
      {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"}, {411, "Length Required"},
      {412, "Precondition Failed"}, {413, "Payload Too Large"}, {414, "URI Too Long"},
      {415, "Unsupported Media Type"}, {422, "Unprocessable Entity"}, {425, "Too Early"},
      {426, "Upgrade Required"}, {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"}, {500, "Internal Server Error"},
      {501, "Not Implemented"}, {502, "Bad Gateway"}, {503, "Service Unavailable"},
      {504, "Gateway Timeout"}, {505, "HTTP Version Not Supported"},
  };
  for (const auto& [known, reason] : kReasons) {
    if (known == code) return "HTTP/1.1 " + std::to_string(code) + " " + reason;
  }
  // An unlisted code still gives a full line: 418 becomes "HTTP/1.1 418 Unknown".
  return "HTTP/1.1 " + std::to_string(code) + " Unknown";
}

HttpResponse CompletedHttpResponse(long statusCode, std::vector<std::uint8_t> data) {
  HttpResponse response;
  response.statusCode = statusCode;
  response.data = std::move(data);
  // The body is kept either way, so a caller can read an error's payload. 204 is a Success with
  // empty error text, while 304 is a ProtocolError.
  if (statusCode >= 200 && statusCode < 300) {
    response.result = HttpResult::Success;
  } else {
    response.result = HttpResult::ProtocolError;
    response.error = HttpStatusLine(statusCode);
  }
  return response;
}

namespace detail {
void HttpTransfer::Complete(HttpResponse result) {
  // The first completion wins; a repeated call changes nothing.
  if (done) return;
  done = true;
  cancel = nullptr;
  response = std::move(result);
  // The response and done are set before this, since the routine reads them on resuming. The
  // handle is cleared first so that it cannot be resumed twice.
  if (waiter) engine::ResumeRoutine(std::exchange(waiter, {}));
}
}  // namespace detail

HttpOperation& HttpOperation::operator=(HttpOperation&& other) noexcept {
  // Without this check, a self-move would cancel the operation's own transfer. Otherwise the old
  // request is abandoned before the new one is taken over.
  if (this != &other) {
    Abandon();
    transfer_ = std::move(other.transfer_);
  }
  return *this;
}

// Moves the response out, so an operation can deliver it only once.
HttpResponse HttpOperation::await_resume() { return std::move(transfer_->response); }

void HttpOperation::Abandon() {
  if (!transfer_) return;
  // Cleared before cancelling, so a client that still holds the transfer cannot resume a routine
  // that is gone.
  transfer_->waiter = {};
  if (!transfer_->done && transfer_->cancel) {
    // Moved to a local so the callable outlives its own call whatever happens to the field.
    // transfer_ is released only afterwards, which keeps the state valid while the client drops
    // its reference.
    auto cancel = std::move(transfer_->cancel);
    transfer_->cancel = nullptr;
    cancel();
  }
  transfer_.reset();
}

}  // namespace platform
