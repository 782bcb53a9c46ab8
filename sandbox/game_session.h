#pragma once
// The game server's side of one player connection: spin requests in, results and notices out.
#include <memory>
#include <optional>

#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "sandbox/context.h"
#include "sandbox/spin_handler.h"
#include "sandbox/ws_session.h"

namespace sandbox {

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

}  // namespace sandbox
