#pragma once
// Records a socket's events as short lines ("open", "message:hi", "error:...", "close:1000")
// and runs Connect()/Close() in routines that note when they end.
#include <string>
#include <vector>

#include "engine/routine.h"
#include "platform/websocket/websocket.h"

namespace platform::testing {

struct SocketEvents {
  explicit SocketEvents(WebSocket& ws) {
    ws.onOpen.AddListener([this] { lines.push_back("open"); });
    ws.onMessage.AddListener([this](const WebSocket::Bytes& b) {
      lines.push_back("message:" + std::string(b.begin(), b.end()));
    });
    ws.onError.AddListener([this](const std::string& e) { lines.push_back("error:" + e); });
    ws.onClose.AddListener([this](int code) { lines.push_back("close:" + std::to_string(code)); });
  }
  std::vector<std::string> lines;
};

struct WaitResult {
  bool ended = false;
  std::string thrown;
};

inline engine::Routine AwaitConnect(WebSocket& ws, WaitResult& result) {
  try {
    co_await ws.Connect();
  } catch (const WebSocketError& e) {
    result.thrown = e.what();
  }
  result.ended = true;
}

inline engine::Routine AwaitClose(WebSocket& ws, WaitResult& result) {
  co_await ws.Close();
  result.ended = true;
}

}  // namespace platform::testing
