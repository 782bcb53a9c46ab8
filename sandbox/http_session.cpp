#include "sandbox/http_session.h"

#include <algorithm>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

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

}  // namespace

asio::awaitable<void> RunHttpSession(std::shared_ptr<Context> context, asio::ip::tcp::socket socket) {
  auto token = asio::as_tuple(asio::use_awaitable);
  beast::tcp_stream stream(std::move(socket));
  beast::flat_buffer buffer;
  for (;;) {
    http::request_parser<http::string_body> parser;
    parser.header_limit(16 * 1024);
    // The header names the path: only the upload paths may carry a picture. The parser checks
    // a declared length against its limit while reading the header, so the limit starts at the
    // upload size and comes down for every other path.
    parser.body_limit(std::max(context->options.maxBodyBytes, context->options.maxUploadBytes));
    stream.expires_after(std::chrono::seconds(30));
    auto [headerError, headerRead] = co_await http::async_read_header(stream, buffer, parser, token);
    (void)headerRead;
    beast::error_code limitError;
    if (!headerError && !IsUploadTarget({parser.get().target().data(), parser.get().target().size()})) {
      parser.body_limit(context->options.maxBodyBytes);
      if (parser.content_length() && *parser.content_length() > context->options.maxBodyBytes) {
        limitError = http::error::body_limit;
      }
    }
    auto [ec, read] = headerError  ? std::tuple(headerError, std::size_t{0})
                      : limitError ? std::tuple(limitError, std::size_t{0})
                                   : co_await http::async_read(stream, buffer, parser, token);
    (void)read;
    if (ec) {
      std::optional<HttpResponse> refusal;
      if (ec == http::error::body_limit) {
        refusal = ErrorResponse(11, http::status::payload_too_large, "PAYLOAD_TOO_LARGE", "Request body too large");
      } else if (ec == http::error::header_limit) {
        refusal = ErrorResponse(11, http::status::request_header_fields_too_large, "HEADERS_TOO_LARGE",
                                "Request headers too large");
      } else if (ec != http::error::end_of_stream && ec != beast::error::timeout &&
                 ec != asio::error::connection_reset && ec != asio::error::eof) {
        refusal = ErrorResponse(11, http::status::bad_request, "BAD_REQUEST", "Malformed request");
      }
      if (refusal) {
        refusal->keep_alive(false);
        refusal->prepare_payload();
        co_await http::async_write(stream, *refusal, token);
      }
      break;
    }
    HttpRequest req = parser.release();
    std::string_view target(req.target().data(), req.target().size());
    std::string_view path = target.substr(0, target.find('?'));

    if (beast::websocket::is_upgrade(req)) {
      std::optional<HttpResponse> refusal;
      if (path == "/ws") {
        GameLogin login = VerifyGameTarget(*context, target);
        if (login.userId) {
          stream.expires_never();
          auto session = std::make_shared<GameSession>(context, std::move(stream), *login.userId);
          co_await session->Run(std::move(req));
          co_return;
        }
        LogWarning("Game connection refused: " + login.error);
        refusal = ErrorResponse(req.version(), http::status::unauthorized, "UNAUTHORIZED", login.error);
      } else if (path == "/api/v1/ws") {
        if (OffersStomp12(req)) {
          stream.expires_never();
          auto auth = req.find(http::field::authorization);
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
      refusal->prepare_payload();
      co_await http::async_write(stream, *refusal, token);
      break;
    }

    HttpResponse res;
    try {
      beast::error_code peerError;
      auto peer = stream.socket().remote_endpoint(peerError);
      auto echo = HandleAddressEcho(req, peerError ? std::string() : peer.address().to_string());
      res = echo ? std::move(*echo) : HandleRest(*context, req);
    } catch (const std::exception& e) {
      LogError(std::string("Request failed: ") + e.what());
      res = ErrorResponse(req.version(), http::status::internal_server_error, "SERVER_ERROR", "Server error");
    }
    res.keep_alive(req.keep_alive());
    res.prepare_payload();
    auto [writeError, written] = co_await http::async_write(stream, res, token);
    (void)written;
    if (writeError || !res.keep_alive()) break;
  }
  beast::error_code ignored;
  stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
}

}  // namespace sandbox
