/*
 * Runs one client's STOMP 1.2 session over a WebSocket. Run accepts the socket, feeds received
 * bytes to a FrameReader and passes each whole frame to HandleFrame, whose false result ends the
 * read loop and closes the connection with CloseAfterQueued. CONNECT has to succeed first, because
 * it sets userId_, which the other commands need, and it starts HeartbeatLoop if either direction
 * was agreed. Deliver can be called from other threads, so it and the frame handlers touch
 * subscriptions_ only under subscriptionsMutex_.
 */
#include "sandbox/stomp_session.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <charconv>

#include "sandbox/log.h"

namespace sandbox {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;

// Reads "10000,5000" as first = 10000 and second = 5000. Both halves must be plain non-negative
// numbers to their last character, so "10000", "5,-1" and "1, 2" fail. After a failure first may
// already have been written.
bool ParseHeartbeat(const std::string& text, int& first, int& second) {
  std::size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  auto parse = [](std::string_view part, int& out) {
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    return ec == std::errc() && ptr == part.data() + part.size() && !part.empty() && out >= 0;
  };
  return parse(std::string_view(text).substr(0, comma), first) &&
         parse(std::string_view(text).substr(comma + 1), second);
}

// Walks the list item by item: "1.0,1.2" drops "1.0," and then matches. Items are compared whole,
// without trimming; for the last one comma is npos and substr takes all that is left.
bool OffersVersion12(const std::string& acceptVersion) {
  std::string_view rest = acceptVersion;
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    if (rest.substr(0, comma) == "1.2") return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

void StompSession::SendFrame(const stomp::Frame& frame) { Send(stomp::Serialize(frame)); }

// Sends the ERROR frame but does not close. The callers return false, or clear open in Run, and
// the close follows from that.
void StompSession::SendError(const std::string& message, const std::string& detail) {
  LogWarning("STOMP session error: " + message);
  stomp::Frame error{"ERROR", {{"version", "1.2"}, {"content-type", "text/plain"}, {"message", message}}, detail};
  if (!currentReceipt_.empty()) error.headers.emplace_back("receipt-id", currentReceipt_);
  error.headers.emplace_back("content-length", std::to_string(error.body.size()));
  SendFrame(error);
}

int StompSession::Deliver(const std::string& destination, const std::string& body) {
  // The ids are copied under the lock and used after it is released, so sending does not hold up
  // SUBSCRIBE or UNSUBSCRIBE. An id dropped in between can still get this message.
  std::vector<std::string> ids;
  {
    std::lock_guard lock(subscriptionsMutex_);
    for (const auto& [id, dest] : subscriptions_) {
      if (dest == destination) ids.push_back(id);
    }
  }
  // Two ids on the same destination get two copies with different message-ids, and the result is
  // 2. Without a match nothing is sent and the result is 0.
  for (const auto& id : ids) {
    stomp::Frame message{"MESSAGE",
                         {{"destination", destination},
                          {"subscription", id},
                          {"message-id", std::to_string(context_->nextMessageId++)},
                          {"content-type", "application/json"},
                          {"content-length", std::to_string(body.size())}},
                         body};
    SendFrame(message);
  }
  return static_cast<int>(ids.size());
}

bool StompSession::HandleConnect(const stomp::Frame& frame) {
  if (userId_) {
    SendError("Already connected");
    return false;
  }
  auto version = frame.Header("accept-version");
  if (!version || !OffersVersion12(*version)) {
    SendError("Supported protocol version is 1.2");
    return false;
  }
  // The CONNECT frame's own header goes first. The one from the WebSocket handshake is used only
  // when the frame has neither spelling, not when its token is refused.
  std::string authorization = frame.Header("Authorization").value_or(
      frame.Header("authorization").value_or(handshakeAuthorization_));
  userId_ = context_->Authenticate(authorization);
  if (!userId_) {
    SendError("Invalid or missing bearer token");
    return false;
  }
  int clientSends = 0, clientWants = 0;
  if (auto beat = frame.Header("heart-beat"); beat && !ParseHeartbeat(*beat, clientSends, clientWants)) {
    // userId_ doubles as the logged-in flag and makes Run call Remove, so it must be cleared here:
    // the session has not been added yet.
    userId_.reset();
    SendError("Malformed heart-beat header");
    return false;
  }
  const int serverSends = context_->options.stompHeartbeatSendMs;
  const int serverWants = context_->options.stompHeartbeatReceiveMs;
  // A direction runs only if one side offers it and the other wants it, at the slower of the two
  // intervals. With server values 4000 and 15000, a client's "10000,5000" gives sendHeartbeatMs_ =
  // max(4000, 5000) = 5000 and expectHeartbeatMs_ = max(15000, 10000) = 15000. Without the header
  // both client values stay 0 and neither runs.
  sendHeartbeatMs_ = serverSends > 0 && clientWants > 0 ? std::max(serverSends, clientWants) : 0;
  expectHeartbeatMs_ = serverWants > 0 && clientSends > 0 ? std::max(serverWants, clientSends) : 0;
  SendFrame({"CONNECTED",
             {{"version", "1.2"},
              {"heart-beat", std::to_string(serverSends) + "," + std::to_string(serverWants)},
              {"server", "casino-sandbox/1.0"},
              {"user-name", std::to_string(*userId_)}},
             {}});
  context_->stomp.Add(*userId_, shared_from_this());
  LogInfo("STOMP session connected for user " + std::to_string(*userId_));
  if (sendHeartbeatMs_ > 0 || expectHeartbeatMs_ > 0) {
    asio::co_spawn(ws_.get_executor(), HeartbeatLoop(sendHeartbeatMs_ > 0 ? sendHeartbeatMs_ : expectHeartbeatMs_),
                   asio::detached);
  }
  return true;
}

bool StompSession::HandleFrame(const stomp::Frame& frame) {
  currentReceipt_ = frame.Header("receipt").value_or("");
  const std::string& command = frame.command;
  if (command == "CONNECT" || command == "STOMP") return HandleConnect(frame);
  if (!userId_) {
    SendError("Not connected");
    return false;
  }
  if (command == "SUBSCRIBE") {
    auto id = frame.Header("id");
    auto destination = frame.Header("destination");
    if (!id || !destination) {
      SendError("SUBSCRIBE needs id and destination");
      return false;
    }
    if (*destination != kChatQueue && *destination != kNotificationQueue) {
      SendError("Unknown destination", *destination);
      return false;
    }
    std::lock_guard lock(subscriptionsMutex_);
    // Reusing an id replaces its destination.
    subscriptions_[*id] = *destination;
  } else if (command == "UNSUBSCRIBE") {
    auto id = frame.Header("id");
    if (!id) {
      SendError("UNSUBSCRIBE needs id");
      return false;
    }
    std::lock_guard lock(subscriptionsMutex_);
    subscriptions_.erase(*id);
  } else if (command == "SEND") {
    auto destination = frame.Header("destination");
    if (!destination || *destination != kChatDestination) {
      SendError("Unknown destination", destination.value_or(""));
      return false;
    }
    auto body = requests::ParseObject(frame.body);
    // A JSON fault is carried over into an empty ChatPayload result, so both kinds of bad body
    // share the error path below.
    auto chat = body ? requests::ReadChat(*body.value) : requests::Parsed<requests::ChatPayload>{std::nullopt, body.error};
    if (!chat) {
      SendError("Invalid chat message", chat.error);
      return false;
    }
    // Comes before the receipt, so a RECEIPT means the row was stored. A refused insert throws,
    // and Run answers with ERROR.
    context_->store->AddChatMessage(*userId_, "USER", chat.value->message, chat.value->type);
  } else if (command == "DISCONNECT") {
    // Answered here because returning false skips the common receipt at the end.
    if (auto receipt = frame.Header("receipt")) SendFrame({"RECEIPT", {{"receipt-id", *receipt}}, {}});
    return false;
  } else if (command != "ACK" && command != "NACK" && command != "BEGIN" && command != "COMMIT" &&
             command != "ABORT") {
    SendError("Unknown command", command);
    return false;
  }
  if (auto receipt = frame.Header("receipt")) SendFrame({"RECEIPT", {{"receipt-id", *receipt}}, {}});
  return true;
}

asio::awaitable<void> StompSession::HeartbeatLoop(int intervalMs) {
  // Keeps the session alive while the timer is pending, even after Run has returned.
  auto self = shared_from_this();
  auto token = asio::as_tuple(asio::use_awaitable);
  asio::steady_timer timer(ws_.get_executor());
  // Checking at the smaller interval keeps both directions on time.
  int tick = intervalMs;
  if (expectHeartbeatMs_ > 0) tick = std::min(tick, expectHeartbeatMs_);
  auto lastSent = std::chrono::steady_clock::now();
  while (ws_.is_open()) {
    timer.expires_after(std::chrono::milliseconds(tick));
    auto [ec] = co_await timer.async_wait(token);
    if (ec || !ws_.is_open()) break;
    auto now = std::chrono::steady_clock::now();
    // Allows for late traffic: at 15000 the session ends once more than 30000 ms pass without
    // data. Any message counts, as Run sets lastReceived_ after each successful read.
    if (expectHeartbeatMs_ > 0 && now - lastReceived_ > std::chrono::milliseconds(2 * expectHeartbeatMs_)) {
      LogWarning("STOMP session closed: no heart-beat from the client");
      CloseAfterQueued(beast::websocket::close_code::policy_error);
      break;
    }
    // lastSent moves only when a heart-beat goes out, so other frames do not postpone the next
    // one.
    if (sendHeartbeatMs_ > 0 && now - lastSent >= std::chrono::milliseconds(sendHeartbeatMs_) &&
        !context_->stompHeartbeatsPaused) {
      Send("\n");
      ++context_->stompHeartbeatsSent;
      lastSent = now;
    }
  }
}

asio::awaitable<void> StompSession::Run(beast::http::request<beast::http::string_body> request) {
  auto self = shared_from_this();
  auto token = asio::as_tuple(asio::use_awaitable);
  ws_.set_option(beast::websocket::stream_base::timeout::suggested(beast::role_type::server));
  ws_.set_option(beast::websocket::stream_base::decorator([](beast::websocket::response_type& res) {
    res.set(beast::http::field::sec_websocket_protocol, "v12.stomp");
  }));
  ws_.read_message_max(context_->options.maxMessageBytes);
  auto [acceptError] = co_await ws_.async_accept(request, token);
  if (acceptError) co_return;
  MarkOpen();
  lastReceived_ = std::chrono::steady_clock::now();
  // A frame may span several messages, so the per-message limit alone would not bound it; the
  // reader gets the same limit for whole frames.
  stomp::FrameReader reader(context_->options.maxMessageBytes);
  beast::flat_buffer buffer;
  bool open = true;
  while (open) {
    auto [ec, size] = co_await ws_.async_read(buffer, token);
    (void)size;
    if (ec) break;
    lastReceived_ = std::chrono::steady_clock::now();
    // Text and binary messages carry frames alike (the app sends binary ones).
    reader.Append(beast::buffers_to_string(buffer.data()));
    buffer.consume(buffer.size());
    if (reader.TakeHeartbeatSeen()) ++context_->stompHeartbeatsReceived;
    // One message may complete several frames or none. Frames queued behind one that ended the
    // session are not handled.
    while (auto frame = reader.Next()) {
      try {
        open = HandleFrame(*frame);
      } catch (const std::exception& e) {
        // The exception text goes to the log only; the client gets a general message.
        LogError(std::string("STOMP frame failed: ") + e.what());
        SendError("Server error");
        open = false;
      }
      if (!open) break;
    }
    if (open && reader.Failed()) {
      SendError("Malformed frame", reader.Error());
      open = false;
    }
  }
  // After a failed read open is still true, and no close is queued.
  if (!open) CloseAfterQueued(beast::websocket::close_code::normal);
  if (userId_) context_->stomp.Remove(*userId_, this);
}

}  // namespace sandbox
