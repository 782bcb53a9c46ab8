/*
 * Runs one client connection as a coroutine that loops over requests until either side ends it or
 * the socket is handed to a WebSocket session. Each round skips blank lines, reads the header,
 * settles the body limit, refuses what the header alone rules out, reads the body, and then either
 * upgrades or lets the address echo and the REST handler answer. One buffer lives across the
 * rounds, because a read can bring in bytes of the next request. Refusals made before the body is
 * read close the connection; ordinary answers leave it open if the request allows it.
 */
#include "sandbox/http_session.h"

#include <algorithm>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "sandbox/address_echo.h"
#include "sandbox/context.h"
#include "sandbox/game_session.h"
#include "sandbox/log.h"
#include "sandbox/messaging_routes.h"
#include "sandbox/rest_api.h"
#include "sandbox/stomp_session.h"

namespace sandbox {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// IMF-fixdate, the form every HTTP date takes ("Sun, 06 Nov 1994 08:49:37 GMT"), spelled out
// here because strftime's names follow the process's locale.
std::string HttpDate(std::time_t now) {
  // Indexed by tm_wday, where Sunday is 0, and by tm_mon, where January is 0, so the order of both
  // lists matters.
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[40];
  // tm_year counts from 1900, so 94 prints as 1994. A date in this form takes 29 characters and
  // the terminator, which fits in text.
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// Walks the comma-separated offers: in "v10.stomp, v12.stomp" the second item matches once its
// leading space is cut. The match is exact and case-sensitive.
bool OffersStomp12(const HttpRequest& req) {
  auto it = req.find(http::field::sec_websocket_protocol);
  if (it == req.end()) return false;
  std::string_view list(it->value().data(), it->value().size());
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item == "v12.stomp") return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// Empty lines before a request line are ignored (a client may end a body with a stray CRLF).
// False when the connection ends or times out first.
asio::awaitable<bool> SkipEmptyLines(beast::tcp_stream& stream, beast::flat_buffer& buffer) {
  auto token = asio::as_tuple(asio::use_awaitable);
  for (;;) {
    // Finds the first byte that is not CR or LF: for CR, LF, "GET" start is 2, and the request
    // line stays in the buffer for the parser. An empty buffer gives npos and leads to a read.
    std::string_view bytes(static_cast<const char*>(buffer.data().data()), buffer.size());
    std::size_t start = bytes.find_first_not_of("\r\n");
    if (start != std::string_view::npos) {
      buffer.consume(start);
      co_return true;
    }
    // Only line ends are left, so they are dropped before reading more, and a run of them does not
    // make the buffer grow.
    buffer.consume(buffer.size());
    auto [ec, read] = co_await stream.async_read_some(buffer.prepare(4096), token);
    if (ec) co_return false;
    buffer.commit(read);
  }
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool ExpectsContinue(const HttpRequest::header_type& req) {
  auto it = req.find(http::field::expect);
  return req.version() >= 11 && it != req.end() &&
         EqualsIgnoringCase(std::string_view(it->value().data(), it->value().size()), "100-continue");
}

// An answer the headers alone decide, sent before any body is read.
std::optional<HttpResponse> RefusalOnHeaders(const HttpRequest::header_type& req) {
  // A missing Host and a repeated one both get 400; HTTP/1.0 requests may omit it.
  if (req.version() >= 11 && req.count(http::field::host) != 1) {
    return ErrorResponse(req.version(), http::status::bad_request, "BAD_REQUEST", "Host header required");
  }
  const auto method = req.method();
  if (method != http::verb::get && method != http::verb::head && method != http::verb::post &&
      method != http::verb::put && method != http::verb::delete_ && method != http::verb::patch &&
      method != http::verb::options) {
    return ErrorResponse(req.version(), http::status::not_implemented, "NOT_IMPLEMENTED", "Method not implemented");
  }
  if (auto expect = req.find(http::field::expect); expect != req.end() && !ExpectsContinue(req)) {
    return ErrorResponse(req.version(), http::status::expectation_failed, "EXPECTATION_FAILED",
                         "Only 100-continue is supported");
  }
  return std::nullopt;
}

// "http://host:port/path?query" becomes "/path?query": routes match on the origin form.
void ToOriginForm(HttpRequest& req) {
  std::string_view target(req.target().data(), req.target().size());
  std::size_t scheme = target.find("://");
  if (target.empty() || target.front() == '/' || scheme == std::string_view::npos) return;
  std::string_view name = target.substr(0, scheme);
  if (!EqualsIgnoringCase(name, "http") && !EqualsIgnoringCase(name, "https")) return;
  std::size_t path = target.find_first_of("/?", scheme + 3);
  std::string origin = path == std::string_view::npos || target[path] == '?' ? "/" : "";
  if (path != std::string_view::npos) origin += target.substr(path);
  req.target(origin);
}

// Every answer carries Date and its length; a HEAD answer keeps the length and drops the body.
void Finish(HttpResponse& res, bool head) {
  res.set(http::field::date, HttpDate(std::time(nullptr)));
  // The length is taken from the full body, so this must come before the clear: a HEAD answer for
  // a 120-byte page still says 120.
  res.prepare_payload();
  if (head) res.body().clear();
}

}  // namespace

asio::awaitable<void> RunHttpSession(std::shared_ptr<Context> context, asio::ip::tcp::socket socket) {
  auto token = asio::as_tuple(asio::use_awaitable);
  beast::tcp_stream stream(std::move(socket));
  beast::flat_buffer buffer;
  for (;;) {
    // One deadline covers the idle wait, the whole request and its answer, and each round starts
    // it afresh.
    stream.expires_after(std::chrono::seconds(30));
    if (!co_await SkipEmptyLines(stream, buffer)) break;
    http::request_parser<http::string_body> parser;
    parser.header_limit(16 * 1024);
    // The header names the path: only the upload paths may carry a picture. The parser checks
    // a declared length against its limit while reading the header, so the limit starts at the
    // upload size and comes down for every other path.
    parser.body_limit(std::max(context->options.maxBodyBytes, context->options.maxUploadBytes));
    auto [ec, read] = co_await http::async_read_header(stream, buffer, parser, token);
    if (!ec && !IsUploadTarget({parser.get().target().data(), parser.get().target().size()})) {
      parser.body_limit(context->options.maxBodyBytes);
      // Lowering the limit does not recheck a length the header already declared, so that is
      // compared here. A chunked body declares none and meets the limit while it is read.
      if (parser.content_length() && *parser.content_length() > context->options.maxBodyBytes) {
        ec = http::error::body_limit;
      }
    }
    (void)read;
    std::optional<HttpResponse> early;
    if (!ec) {
      early = RefusalOnHeaders(parser.get());
      // The client may be holding its body back until this interim answer, so it goes out only
      // once the header has passed the checks, and before the body read.
      if (!early && ExpectsContinue(parser.get())) {
        http::response<http::empty_body> go{http::status::continue_, 11};
        auto [continueError, sent] = co_await http::async_write(stream, go, token);
        (void)sent;
        if (continueError) break;
      }
      if (!early && !parser.is_done()) {
        auto [bodyError, bodyRead] = co_await http::async_read(stream, buffer, parser, token);
        (void)bodyRead;
        ec = bodyError;
      }
    }
    // A peer that closed, reset or timed out gets no answer: early stays empty and the loop ends
    // below. Other errors are answered with 413, 431 or 400.
    if (ec) {
      if (ec == http::error::body_limit) {
        early = ErrorResponse(11, http::status::payload_too_large, "PAYLOAD_TOO_LARGE", "Request body too large");
      } else if (ec == http::error::header_limit) {
        early = ErrorResponse(11, http::status::request_header_fields_too_large, "HEADERS_TOO_LARGE",
                              "Request headers too large");
      } else if (ec != http::error::end_of_stream && ec != beast::error::timeout &&
                 ec != asio::error::connection_reset && ec != asio::error::eof) {
        early = ErrorResponse(11, http::status::bad_request, "BAD_REQUEST", "Malformed request");
      }
    }
    if (early) {
      // The body (if any) was not read, so the connection cannot carry another request.
      early->keep_alive(false);
      Finish(*early, false);
      co_await http::async_write(stream, *early, token);
      break;
    }
    if (ec) break;
    HttpRequest req = parser.release();
    // Must run before the views below are taken, since they point into the target that it may
    // rewrite.
    ToOriginForm(req);
    std::string_view target(req.target().data(), req.target().size());
    std::string_view path = target.substr(0, target.find('?'));

    if (beast::websocket::is_upgrade(req)) {
      std::optional<HttpResponse> refusal;
      if (path == "/ws") {
        GameLogin login = VerifyGameTarget(*context, target);
        if (login.userId) {
          // The WebSocket layer keeps its own timeouts, so the stream's deadline has to be
          // switched off before the stream moves into the session.
          stream.expires_never();
          auto session = std::make_shared<GameSession>(context, std::move(stream), *login.userId);
          co_await session->Run(std::move(req));
          // The socket has moved into the session, so this returns without reaching the shutdown
          // at the end.
          co_return;
        }
        LogWarning("Game connection refused: " + login.error);
        refusal = ErrorResponse(req.version(), http::status::unauthorized, "UNAUTHORIZED", login.error);
      } else if (path == "/api/v1/ws") {
        if (OffersStomp12(req)) {
          stream.expires_never();
          auto auth = req.find(http::field::authorization);
          // Copied out because the header it comes from goes away with req, which moves into Run.
          std::string authorization = auth == req.end() ? std::string() : std::string(auth->value());
          auto session = std::make_shared<StompSession>(context, std::move(stream), std::move(authorization));
          co_await session->Run(std::move(req));
          co_return;
        }
        refusal = ErrorResponse(req.version(), http::status::bad_request, "BAD_REQUEST",
                                "Subprotocol v12.stomp required");
      } else {
        refusal = ErrorResponse(req.version(), http::status::not_found, "NOT_FOUND", "Not found");
      }
      refusal->keep_alive(false);
      Finish(*refusal, false);
      co_await http::async_write(stream, *refusal, token);
      break;
    }

    // HEAD is GET without the body: the same status and headers, Content-Length included.
    const bool head = req.method() == http::verb::head;
    if (head) req.method(http::verb::get);
    HttpResponse res;
    try {
      // The peer may already have gone; the error code form yields an empty address instead of
      // throwing.
      beast::error_code peerError;
      auto peer = stream.socket().remote_endpoint(peerError);
      auto echo = HandleAddressEcho(req, peerError ? std::string() : peer.address().to_string());
      res = echo ? std::move(*echo) : HandleRest(*context, req);
    } catch (const std::exception& e) {
      // The exception text goes to the log only; the client sees a general message. The write
      // waits until after the handler because co_await is not allowed inside one.
      LogError(std::string("Request failed: ") + e.what());
      res = ErrorResponse(req.version(), http::status::internal_server_error, "SERVER_ERROR", "Server error");
    }
    res.keep_alive(req.keep_alive());
    Finish(res, head);
    auto [writeError, written] = co_await http::async_write(stream, res, token);
    (void)written;
    if (writeError || !res.keep_alive()) break;
  }
  // Tells the peer that no more answers follow; a failure changes nothing, as the connection is
  // over.
  beast::error_code ignored;
  stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
}

}  // namespace sandbox
