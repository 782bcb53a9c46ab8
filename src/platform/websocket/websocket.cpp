#include "platform/websocket/websocket.h"

#include "engine/log.h"

namespace platform {

namespace detail {

// Routines waiting for the end of one connection; main thread only.
struct WebSocketWaitList {
  bool ended = false;
  std::uint64_t nextId = 0;
  std::vector<std::pair<std::uint64_t, std::coroutine_handle<>>> waiting;

  void ReleaseAll() {
    ended = true;
    auto waiters = std::move(waiting);
    waiting.clear();
    for (auto& [id, h] : waiters) engine::ResumeRoutine(h);
  }
};

void WebSocketMailbox::SetState(WebSocketState value) {
  std::lock_guard lock(mutex);
  if (ended) return;
  state = value;
  if (value == WebSocketState::Connecting || value == WebSocketState::Closing) {
    if (!due) due.emplace();
  } else {
    due.reset();
  }
}

void WebSocketMailbox::Opened() {
  std::lock_guard lock(mutex);
  if (ended) return;
  state = WebSocketState::Open;
  due.reset();
  if (!abandoned) events.push_back({Kind::Open, {}, {}, 0});
}

void WebSocketMailbox::Message(std::vector<std::uint8_t> data) {
  Push({Kind::Message, std::move(data), {}, 0});
}

void WebSocketMailbox::Error(std::string text) {
  Push({Kind::Error, {}, std::move(text), 0});
}

void WebSocketMailbox::Closed(int code) {
  std::lock_guard lock(mutex);
  if (ended) return;
  if (!abandoned) events.push_back({Kind::Close, {}, {}, code});
  state = WebSocketState::Closed;
  ended = true;
  due.reset();
}

void WebSocketMailbox::Abandon() {
  std::lock_guard lock(mutex);
  abandoned = true;
  events.clear();
}

std::vector<WebSocketMailbox::Event> WebSocketMailbox::Take() {
  std::lock_guard lock(mutex);
  return std::exchange(events, {});
}

void WebSocketMailbox::Push(Event event) {
  std::lock_guard lock(mutex);
  if (!abandoned && !ended) events.push_back(std::move(event));
}

}  // namespace detail

std::string_view WebSocketStateName(WebSocketState state) {
  switch (state) {
    case WebSocketState::Connecting:
      return "connecting";
    case WebSocketState::Open:
      return "open";
    case WebSocketState::Closing:
      return "closing";
    case WebSocketState::Closed:
      return "closed";
  }
  return "unknown";
}

WebSocketWait::WebSocketWait(std::shared_ptr<detail::WebSocketWaitList> list, std::string error)
    : list_(std::move(list)), error_(std::move(error)) {}

WebSocketWait::WebSocketWait(WebSocketWait&& other) noexcept
    : list_(std::move(other.list_)),
      error_(std::move(other.error_)),
      id_(std::exchange(other.id_, 0)) {}

WebSocketWait::~WebSocketWait() {
  // A routine stopped while waiting: forget its handle so nothing resumes a dead frame.
  if (list_ && id_ != 0) {
    std::erase_if(list_->waiting, [this](const auto& entry) { return entry.first == id_; });
  }
}

bool WebSocketWait::await_ready() const {
  return !error_.empty() || !list_ || list_->ended;
}

void WebSocketWait::await_suspend(std::coroutine_handle<> h) {
  id_ = ++list_->nextId;
  list_->waiting.emplace_back(id_, h);
}

void WebSocketWait::await_resume() {
  id_ = 0;
  if (!error_.empty()) throw WebSocketError(error_);
}

WebSocket::WebSocket(std::string url, WebSocketOptions options)
    : url_(std::move(url)),
      options_(std::move(options)),
      mailbox_(std::make_shared<detail::WebSocketMailbox>()),
      waits_(std::make_shared<detail::WebSocketWaitList>()),
      alive_(std::make_shared<bool>(true)) {}

WebSocket::~WebSocket() {
  *alive_ = false;
  mailbox_->Abandon();
  if (polling_) engine::RemoveFramePoller(this);
  // The connection is gone with this object; whoever awaited its end may go on.
  waits_->ReleaseAll();
}

WebSocketState WebSocket::State() const {
  return mailbox_->State();
}

WebSocketWait WebSocket::Connect() {
  if (started_) return WebSocketWait(waits_, "WebSocket " + url_ + " was already connected once");
  started_ = true;
  mailbox_->SetState(WebSocketState::Connecting);
  try {
    StartTransport();
  } catch (const WebSocketError& e) {
    mailbox_->Closed(kCloseAbnormal);
    mailbox_->Take();  // the attempt never started: no events, only the exception
    return WebSocketWait(waits_, e.what());
  }
  WatchEnd();
  return WebSocketWait(waits_, {});
}

WebSocketWait WebSocket::Close(int code) {
  if (!started_ || mailbox_->Ended()) {
    auto done = std::make_shared<detail::WebSocketWaitList>();
    done->ended = true;
    return WebSocketWait(done, {});
  }
  if (State() != WebSocketState::Closing) {
    mailbox_->SetState(WebSocketState::Closing);
    CloseTransport(code);
  }
  WatchEnd();
  return WebSocketWait(waits_, {});
}

bool WebSocket::SendText(std::string_view text) {
  return SendMessage(Bytes(text.begin(), text.end()), false);
}

bool WebSocket::Send(std::span<const std::uint8_t> bytes) {
  return SendMessage(Bytes(bytes.begin(), bytes.end()), true);
}

bool WebSocket::SendMessage(Bytes data, bool binary) {
  WebSocketState state = State();
  if (state != WebSocketState::Open) {
    engine::Log::Warning("WebSocket send ignored: the connection is " +
                         std::string(WebSocketStateName(state)));
    return false;
  }
  SendTransport(std::move(data), binary);
  return true;
}

void WebSocket::DispatchMessageQueue() {
  // A nested call from a handler would deliver newer events before older ones.
  if (dispatching_) return;
  dispatching_ = true;
  auto events = mailbox_->Take();
  std::shared_ptr<bool> alive = alive_;
  for (auto& event : events) {
    switch (event.kind) {
      case detail::WebSocketMailbox::Kind::Open:
        onOpen.Invoke();
        break;
      case detail::WebSocketMailbox::Kind::Message:
        onMessage.Invoke(event.data);
        break;
      case detail::WebSocketMailbox::Kind::Error:
        onError.Invoke(event.text);
        break;
      case detail::WebSocketMailbox::Kind::Close:
        onClose.Invoke(event.code);
        break;
    }
    if (!*alive) return;
  }
  dispatching_ = false;
}

void WebSocket::WatchEnd() {
  if (polling_) return;
  polling_ = true;
  engine::AddFramePoller(this);
}

void WebSocket::PollFrame() {
  if (!mailbox_->Ended()) return;
  waits_->ReleaseAll();
  polling_ = false;
  engine::RemoveFramePoller(this);
}

}  // namespace platform
