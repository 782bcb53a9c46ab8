#pragma once
// WebSocket client interface. Network I/O runs off the main thread; open, message, error and
// close events are queued and reach the signals only through DispatchMessageQueue(), which the
// owner calls once per frame, so every handler runs on the main thread in arrival order.
//
//   auto ws = platform::CreateWebSocket("wss://host/ws", {.subprotocols = {"v12.stomp"}});
//   ws->onMessage.AddListener([](const platform::WebSocket::Bytes& b) { ... });
//   co_await ws->Connect();  // returns when the connection has ended (failed or closed)
#include <atomic>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/routine.h"
#include "engine/signal.h"
#include "platform/activity/network_activity.h"

namespace platform {

enum class WebSocketState { Connecting, Open, Closing, Closed };

std::string_view WebSocketStateName(WebSocketState state);

struct WebSocketOptions {
  std::vector<std::string> subprotocols;
  // Sent with the opening handshake, in order.
  std::vector<std::pair<std::string, std::string>> headers;
  // PEM file of certificate authorities trusted in addition to the system's (private CAs,
  // tests). Verification stays on either way.
  std::string extraCaFile;
};

// Raised by awaiting Connect() when the attempt cannot start (bad address, second attempt).
class WebSocketError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Close codes as the standard numbers them; 1006 reports a connection that ended without a
// closing handshake (refused, dropped, failed).
inline constexpr int kCloseNormal = 1000;
inline constexpr int kCloseAbnormal = 1006;

namespace detail {
struct WebSocketMailbox;
struct WebSocketWaitList;
}  // namespace detail

// What Connect() and Close() return; co_await it from a routine.
class [[nodiscard]] WebSocketWait {
 public:
  WebSocketWait(WebSocketWait&& other) noexcept;
  WebSocketWait& operator=(WebSocketWait&&) = delete;
  ~WebSocketWait();

  bool await_ready() const;
  void await_suspend(std::coroutine_handle<> h);
  // Throws WebSocketError when the operation could not start.
  void await_resume();

 private:
  friend class WebSocket;
  WebSocketWait(std::shared_ptr<detail::WebSocketWaitList> list, std::string error);
  std::shared_ptr<detail::WebSocketWaitList> list_;
  std::string error_;
  std::uint64_t id_ = 0;
};

class WebSocket : private engine::FramePoller {
 public:
  using Bytes = std::vector<std::uint8_t>;

  engine::Signal<> onOpen;
  engine::Signal<const Bytes&> onMessage;
  engine::Signal<const std::string&> onError;
  engine::Signal<int> onClose;

  ~WebSocket() override;
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  const std::string& url() const { return url_; }
  const WebSocketOptions& options() const { return options_; }
  // The transport's state, updated by the I/O thread as it happens.
  WebSocketState State() const;

  // Starts connecting; the wait completes when this connection has ended. A client connects
  // once: a second Connect() fails with WebSocketError.
  WebSocketWait Connect();
  // Starts the closing handshake; the wait completes when the socket is closed. Closing a
  // socket that never connected or already closed completes at once.
  WebSocketWait Close(int code = kCloseNormal);

  // Queue one message; false (and nothing sent) unless the connection is open.
  bool SendText(std::string_view text);
  bool Send(std::span<const std::uint8_t> bytes);

  // Delivers the events queued so far, in order, on the calling thread. A handler may destroy
  // this object; delivery then stops.
  void DispatchMessageQueue();

 protected:
  WebSocket(std::string url, WebSocketOptions options);

  // Transport hooks, called on the main thread. StartTransport throws WebSocketError when the
  // attempt cannot start.
  virtual void StartTransport() = 0;
  virtual void SendTransport(Bytes data, bool binary) = 0;
  virtual void CloseTransport(int code) = 0;

  // The thread-safe end the transport reports into. It outlives this object when the transport
  // still runs after destruction; events reported then are dropped.
  const std::shared_ptr<detail::WebSocketMailbox>& mailbox() const { return mailbox_; }

 private:
  void PollFrame() override;
  void WatchEnd();
  bool SendMessage(Bytes data, bool binary);

  std::string url_;
  WebSocketOptions options_;
  std::shared_ptr<detail::WebSocketMailbox> mailbox_;
  std::shared_ptr<detail::WebSocketWaitList> waits_;
  std::shared_ptr<bool> alive_;
  bool started_ = false;
  bool polling_ = false;
  bool dispatching_ = false;
};

namespace detail {

// Shared between the main thread and the I/O thread; everything behind one lock.
struct WebSocketMailbox {
  enum class Kind { Open, Message, Error, Close };
  struct Event {
    Kind kind;
    std::vector<std::uint8_t> data;
    std::string text;
    int code = 0;
  };

  void SetState(WebSocketState state);
  WebSocketState State() const { return state.load(); }
  void Opened();
  void Message(std::vector<std::uint8_t> data);
  void Error(std::string text);
  // The connection has ended: state closed, close event queued, waits released next frame.
  void Closed(int code);
  bool Ended() const { return ended.load(); }
  void Abandon();
  std::vector<Event> Take();

  std::atomic<WebSocketState> state{WebSocketState::Closed};
  std::atomic<bool> ended{false};

 private:
  void Push(Event event);
  std::mutex mutex;
  std::vector<Event> events;
  bool abandoned = false;
  // Held while connecting or closing: an answer from the network is due.
  std::optional<NetworkWait> due;
};

}  // namespace detail

using WebSocketFactory =
    std::function<std::unique_ptr<WebSocket>(const std::string& url, const WebSocketOptions&)>;

// The desktop client (Boost.Beast on its own I/O thread; ws:// and wss:// with certificate and
// host-name verification).
std::unique_ptr<WebSocket> CreateWebSocket(const std::string& url, WebSocketOptions options = {});
WebSocketFactory DefaultWebSocketFactory();

}  // namespace platform
