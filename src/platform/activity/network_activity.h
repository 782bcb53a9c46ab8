#pragma once
// How many network operations the process is waiting on: HTTP transfers, WebSocket connects
// and closes, and whatever a caller marks as awaiting an answer. The headless shell reads it to
// keep virtual time from outrunning a server that answers in wall-clock time.
//
//   platform::NetworkWait awaiting;  // held while the reply is due
//   while (!answered) co_await engine::NextFrame();

namespace platform {

// Operations in flight right now; any thread.
int NetworkOperationsInFlight();

// One operation in flight for as long as it is held. Movable; any thread.
class NetworkWait {
 public:
  NetworkWait();
  ~NetworkWait() { Release(); }
  NetworkWait(NetworkWait&& other) noexcept : held_(other.held_) { other.held_ = false; }
  NetworkWait& operator=(NetworkWait&& other) noexcept;
  NetworkWait(const NetworkWait&) = delete;
  NetworkWait& operator=(const NetworkWait&) = delete;

  // Ends the wait early; later calls do nothing.
  void Release();
  bool held() const { return held_; }

 private:
  bool held_ = true;
};

}  // namespace platform
