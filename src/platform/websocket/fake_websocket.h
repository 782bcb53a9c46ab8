#pragma once
// Test double for code that owns a WebSocket: a scripted peer in the same process. Events go
// through the same queue as the real client, so handlers still run only on dispatch.
//
//   platform::FakeWebSocketHub hub;
//   auto ws = hub.Factory()("wss://game/ws", {});
//   co_await ws->Connect();               // the hub accepts by default: open is queued
//   hub.Last()->PeerSendText("{...}");    // delivered on the next DispatchMessageQueue()
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/websocket/websocket.h"

namespace platform {

class FakeWebSocketHub;

struct SentWebSocketMessage {
  WebSocket::Bytes data;
  bool binary = false;
  std::string Text() const { return std::string(data.begin(), data.end()); }
};

class FakeWebSocket : public WebSocket {
 public:
  FakeWebSocket(std::string url, WebSocketOptions options, FakeWebSocketHub* hub = nullptr);
  ~FakeWebSocket() override;

  // The peer's side of the script.
  void PeerAccept();
  void PeerRefuse(const std::string& error = "connection refused");
  void PeerSendText(std::string_view text);
  void PeerSendBinary(const Bytes& data);
  void PeerClose(int code = kCloseNormal);
  // The connection breaks: an error, then close code 1006.
  void PeerDrop(const std::string& error = "connection reset by peer");

  const std::vector<SentWebSocketMessage>& sent() const { return sent_; }
  bool connectCalled() const { return connectCalled_; }
  // Code passed to Close(), 0 when the client never closed.
  int closeCode() const { return closeCode_; }

  // Whether Close() is answered at once (the default) or only by a later PeerClose().
  bool answerClose = true;
  // Called for every message the client sends, after it is recorded.
  std::function<void(FakeWebSocket&, const SentWebSocketMessage&)> onSent;

 protected:
  void StartTransport() override;
  void SendTransport(Bytes data, bool binary) override;
  void CloseTransport(int code) override;

 private:
  friend class FakeWebSocketHub;
  FakeWebSocketHub* hub_;
  std::vector<SentWebSocketMessage> sent_;
  bool connectCalled_ = false;
  int closeCode_ = 0;
};

// Creates fake sockets and keeps track of the live ones.
class FakeWebSocketHub {
 public:
  ~FakeWebSocketHub();
  WebSocketFactory Factory();

  // Every socket created so far that still exists, oldest first.
  const std::vector<FakeWebSocket*>& sockets() const { return sockets_; }
  FakeWebSocket* Last() const { return sockets_.empty() ? nullptr : sockets_.back(); }
  int createdCount() const { return created_; }

  // Connect() is accepted at once unless this is false (then the test calls PeerAccept or
  // PeerRefuse).
  bool autoAccept = true;
  // Given to each new socket as its onSent.
  std::function<void(FakeWebSocket&, const SentWebSocketMessage&)> responder;

 private:
  friend class FakeWebSocket;
  std::vector<FakeWebSocket*> sockets_;
  int created_ = 0;
};

}  // namespace platform
