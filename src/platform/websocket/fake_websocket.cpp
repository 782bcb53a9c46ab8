#include "platform/websocket/fake_websocket.h"
#include "platform/websocket/websocket_url.h"

#include <algorithm>

namespace platform {

FakeWebSocket::FakeWebSocket(std::string url, WebSocketOptions options, FakeWebSocketHub* hub)
    : WebSocket(std::move(url), std::move(options)), hub_(hub) {
  if (hub_) {
    hub_->sockets_.push_back(this);
    ++hub_->created_;
    onSent = hub_->responder;
  }
}

FakeWebSocket::~FakeWebSocket() {
  if (hub_) std::erase(hub_->sockets_, this);
}

void FakeWebSocket::PeerAccept() {
  mailbox()->Opened();
}

void FakeWebSocket::PeerRefuse(const std::string& error) {
  mailbox()->Error(error);
  mailbox()->Closed(kCloseAbnormal);
}

void FakeWebSocket::PeerSendText(std::string_view text) {
  mailbox()->Message(Bytes(text.begin(), text.end()));
}

void FakeWebSocket::PeerSendBinary(const Bytes& data) {
  mailbox()->Message(data);
}

void FakeWebSocket::PeerClose(int code) {
  mailbox()->Closed(code);
}

void FakeWebSocket::PeerDrop(const std::string& error) {
  mailbox()->Error(error);
  mailbox()->Closed(kCloseAbnormal);
}

void FakeWebSocket::StartTransport() {
  connectCalled_ = true;
  if (!ParseWebSocketUrl(url())) {
    throw WebSocketError("not a ws:// or wss:// address: " + AddressForMessages(url()));
  }
  if (hub_ && hub_->autoAccept) PeerAccept();
}

void FakeWebSocket::SendTransport(Bytes data, bool binary) {
  sent_.push_back({std::move(data), binary});
  if (onSent) onSent(*this, sent_.back());
}

void FakeWebSocket::CloseTransport(int code) {
  closeCode_ = code;
  if (answerClose) mailbox()->Closed(code);
}

FakeWebSocketHub::~FakeWebSocketHub() {
  for (FakeWebSocket* socket : sockets_) socket->hub_ = nullptr;
}

WebSocketFactory FakeWebSocketHub::Factory() {
  return [this](const std::string& url, const WebSocketOptions& options) {
    return std::make_unique<FakeWebSocket>(url, options, this);
  };
}

}  // namespace platform
