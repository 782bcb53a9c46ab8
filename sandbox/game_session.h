#pragma once
// The game server's side of one player connection: spin requests in, results and notices out.
#include <memory>
#include <optional>

#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <nlohmann/json.hpp>

#include "sandbox/context.h"
#include "sandbox/records.h"
#include "sandbox/ws_session.h"

namespace sandbox {

// Whether a bet is one of the five groups' values.
bool IsTableBet(std::int64_t bet);

// What a spin request produces: either a result or a notice to send, or nothing (silence).
struct SpinAnswer {
  std::optional<records::Json> message;
  int delayMs = 0;
};

// Decides one spin request of `userId` and books it; no I/O, so it is tested without sockets.
SpinAnswer HandleSpinText(Context& context, std::int64_t userId, std::string_view text);

class GameSession : public WsSession {
 public:
  GameSession(std::shared_ptr<Context> context, boost::beast::tcp_stream stream,
              std::int64_t userId)
      : WsSession(std::move(stream)), context_(std::move(context)), userId_(userId) {}

  boost::asio::awaitable<void> Run(boost::beast::http::request<boost::beast::http::string_body> request);

 private:
  std::shared_ptr<Context> context_;
  std::int64_t userId_;
};

// Checks the query of a game connection; the user id when it verifies, else the reason.
struct GameLogin {
  std::optional<std::int64_t> userId;
  std::string error;
};
GameLogin VerifyGameTarget(Context& context, std::string_view target);

}  // namespace sandbox
