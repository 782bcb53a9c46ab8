#pragma once
// The STOMP 1.2 frames this client sends and the reading of what it receives, as plain text
// work with no socket, so every byte can be checked and fuzzed on its own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace messaging {

inline constexpr std::string_view kChatTopic = "/user/queue/messages";
inline constexpr std::string_view kChatDestination = "/app/chat";
inline constexpr std::string_view kNotificationTopic = "/user/notifications";
// What the CONNECT frame announces: the client can send a beat every 10 s and wants one every
// 10 s.
inline constexpr int kClientHeartbeatMs = 10000;

std::string ConnectFrame(std::string_view host, std::string_view token);
std::string ChatSubscribeFrame(std::string_view topic);
std::string NotificationSubscribeFrame();
// content-length is the body's byte count in UTF-8.
std::string SendFrame(std::string_view destination, std::string_view json);

// The pieces of one received WebSocket message, split at every NUL, without the empty and
// white-space-only ones (heart-beats), in order.
std::vector<std::string> SplitFrames(std::string_view message);

// The body of a MESSAGE frame: everything after the first empty line, trimmed of white space at
// both ends; nothing when the frame has no empty line.
std::optional<std::string> MessageBody(std::string_view frame);

// The value of a header of a frame (the first occurrence), looked up in its header lines.
std::optional<std::string> FrameHeader(std::string_view frame, std::string_view name);

// The heart-beat intervals both sides agreed on, in milliseconds (0 = none that way).
struct Heartbeat {
  int sendMs = 0;    // how often this client sends an end-of-line
  int expectMs = 0;  // how often the server promised one; silence for twice this is a dead link
  bool operator==(const Heartbeat&) const = default;
};

// STOMP 1.2 negotiation from the client's offer (cx,cy) and the CONNECTED frame's heart-beat
// header value (sx,sy): send every max(cx,sy) when both are non-zero, expect every max(sx,cy)
// when both are non-zero. A missing or malformed header means no beats either way.
Heartbeat NegotiateHeartbeat(int clientSendMs, int clientWantMs,
                             std::optional<std::string_view> serverHeader);

}  // namespace messaging
