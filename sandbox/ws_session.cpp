#include "sandbox/ws_session.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/as_tuple.hpp>

namespace sandbox {

namespace asio = boost::asio;

void WsSession::Send(std::string data, bool binary) {
  Enqueue(Outgoing{std::move(data), binary, false, {}});
}

void WsSession::CloseAfterQueued(boost::beast::websocket::close_code code) {
  Enqueue(Outgoing{{}, false, true, code});
}

void WsSession::Enqueue(Outgoing item) {
  asio::post(ws_.get_executor(), [self = shared_from_this(), item = std::move(item)]() mutable {
    if (self->closed_) return;
    self->outbox_.push_back(std::move(item));
    self->StartWriting();
  });
}

void WsSession::MarkOpen() {
  open_ = true;
  StartWriting();
}

void WsSession::StartWriting() {
  if (!open_ || writing_ || outbox_.empty()) return;
  writing_ = true;
  asio::co_spawn(ws_.get_executor(), WriteLoop(), asio::detached);
}

asio::awaitable<void> WsSession::WriteLoop() {
  auto self = shared_from_this();
  auto token = asio::as_tuple(asio::use_awaitable);
  while (!outbox_.empty() && !closed_) {
    Outgoing item = std::move(outbox_.front());
    outbox_.pop_front();
    if (item.close) {
      closed_ = true;
      co_await ws_.async_close(item.code, token);
      break;
    }
    ws_.binary(item.binary);
    auto [ec, written] = co_await ws_.async_write(asio::buffer(item.data), token);
    (void)written;
    if (ec) closed_ = true;
  }
  outbox_.clear();
  writing_ = false;
}

}  // namespace sandbox
