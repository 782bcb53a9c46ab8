#pragma once
// The messaging broker's side of one connection: STOMP 1.2 over WebSocket, logged in with the
// player's bearer token, with per-user destinations.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "sandbox/context.h"
#include "sandbox/stomp_frame.h"
#include "sandbox/ws_session.h"

namespace sandbox {

class StompSession : public WsSession {
 public:
  StompSession(std::shared_ptr<Context> context, boost::beast::tcp_stream stream,
               std::string handshakeAuthorization)
      : WsSession(std::move(stream)),
        context_(std::move(context)),
        handshakeAuthorization_(std::move(handshakeAuthorization)) {}

  boost::asio::awaitable<void> Run(boost::beast::http::request<boost::beast::http::string_body> request);
  int Deliver(const std::string& destination, const std::string& body) override;

 private:
  // Handles one frame; false when the connection must close.
  bool HandleFrame(const stomp::Frame& frame);
  bool HandleConnect(const stomp::Frame& frame);
  void SendError(const std::string& message, const std::string& detail = {});
  void SendFrame(const stomp::Frame& frame);
  boost::asio::awaitable<void> HeartbeatLoop(int intervalMs);

  std::shared_ptr<Context> context_;
  std::string handshakeAuthorization_;
  std::optional<std::int64_t> userId_;
  // The receipt the frame being handled asked for: an ERROR answering it names it.
  std::string currentReceipt_;
  int sendHeartbeatMs_ = 0;
  int expectHeartbeatMs_ = 0;
  std::chrono::steady_clock::time_point lastReceived_;
  std::mutex subscriptionsMutex_;  // deliveries come from other threads
  std::map<std::string, std::string> subscriptions_;  // id -> destination
};

}  // namespace sandbox
