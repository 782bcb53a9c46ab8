#pragma once
// A server-side WebSocket with a send queue: any thread may send; writes happen one at a time
// on the connection's strand, in the order they were queued.
#include <deque>
#include <memory>
#include <string>

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "sandbox/context.h"

namespace sandbox {

class WsSession : public Peer, public std::enable_shared_from_this<WsSession> {
 public:
  // Built without permessage-deflate, which the sandbox never accepts.
  using Stream = boost::beast::websocket::stream<boost::beast::tcp_stream, false>;

  explicit WsSession(boost::beast::tcp_stream stream) : ws_(std::move(stream)) {}
  virtual ~WsSession() = default;

  void Send(std::string data, bool binary = false) override;
  // Closes after everything queued so far has been written.
  void CloseAfterQueued(boost::beast::websocket::close_code code);
  // Call on the connection's strand once the handshake is done: sends queued before it (a push
  // to a connection registered before its handshake finished) go out now, in order.
  void MarkOpen();

 protected:
  Stream ws_;

 private:
  struct Outgoing {
    std::string data;
    bool binary = false;
    bool close = false;
    boost::beast::websocket::close_code code = boost::beast::websocket::close_code::normal;
  };
  void Enqueue(Outgoing item);
  void StartWriting();
  boost::asio::awaitable<void> WriteLoop();

  std::deque<Outgoing> outbox_;
  bool open_ = false;
  bool writing_ = false;
  bool closed_ = false;
};

}  // namespace sandbox
