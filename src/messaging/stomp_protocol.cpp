/*
 * Builds the outgoing STOMP frames as strings and takes received text apart, keeping no state
 * between calls. A received message goes through SplitFrames first; each piece can then be given
 * to MessageBody for its payload or to FrameHeader for one header. The heart-beat header found
 * that way is the input of NegotiateHeartbeat.
 */
#include "messaging/stomp_protocol.h"

#include <algorithm>
#include <charconv>

namespace messaging {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The whole trimmed text must be a number from 0 to the largest int: " 10000 " gives 10000, while
// "", "10s", "-1" and an overflowing number give nothing. The trim is needed because from_chars
// does not skip white space.
std::optional<int> ParseMs(std::string_view text) {
  text = Trim(text);
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::string ConnectFrame(std::string_view host, std::string_view token) {
  std::string frame = "CONNECT\naccept-version:1.2\nheart-beat:10000,10000\nhost:";
  frame += host;
  frame += "\nAuthorization:Bearer ";
  frame += token;
  frame += "\n\n";
  // The closing NUL is added as a single char; inside a string literal it would be taken as the
  // literal's end and not appended.
  frame += '\0';
  return frame;
}

std::string ChatSubscribeFrame(std::string_view topic) {
  std::string frame = "SUBSCRIBE\nid:sub-0\ndestination:";
  frame += topic;
  frame += "\n\n";
  frame += '\0';
  return frame;
}

std::string NotificationSubscribeFrame() {
  // The id must differ from the chat subscription's sub-0, since both live on the same connection.
  std::string frame = "SUBSCRIBE\nid:sub-1\ndestination:/user/notifications\n\n";
  frame += '\0';
  return frame;
}

std::string SendFrame(std::string_view destination, std::string_view json) {
  std::string frame = "SEND\ndestination:";
  frame += destination;
  frame += "\ncontent-type:application/json\n";
  frame += "content-length:" + std::to_string(json.size()) + "\n\n";
  frame += json;
  frame += '\0';
  return frame;
}

std::vector<std::string> SplitFrames(std::string_view message) {
  std::vector<std::string> frames;
  while (true) {
    const std::size_t nul = message.find('\0');
    // Without a NUL, substr takes all that is left, so text after the last NUL still counts as a
    // piece.
    std::string_view piece = message.substr(0, nul);
    if (!Trim(piece).empty()) frames.emplace_back(piece);
    if (nul == std::string_view::npos) break;
    message.remove_prefix(nul + 1);
  }
  return frames;
}

std::optional<std::string> MessageBody(std::string_view frame) {
  const std::size_t blank = frame.find("\n\n");
  if (blank == std::string_view::npos) return std::nullopt;
  return std::string(Trim(frame.substr(blank + 2)));
}

std::optional<std::string> FrameHeader(std::string_view frame, std::string_view name) {
  // Cutting at the empty line keeps body lines from being taken for headers. A frame without one
  // is searched whole.
  std::string_view head = frame.substr(0, frame.find("\n\n"));
  const std::size_t firstLine = head.find('\n');
  if (firstLine == std::string_view::npos) return std::nullopt;
  head.remove_prefix(firstLine + 1);
  while (!head.empty()) {
    const std::size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The first colon ends the name, so a value may hold colons itself: "host:a:1" gives "a:1".
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && line.substr(0, colon) == name) {
      return std::string(line.substr(colon + 1));
    }
    if (end == std::string_view::npos) break;
    head.remove_prefix(end + 1);
  }
  return std::nullopt;
}

Heartbeat NegotiateHeartbeat(int clientSendMs, int clientWantMs,
                             std::optional<std::string_view> serverHeader) {
  if (!serverHeader) return {};
  const std::size_t comma = serverHeader->find(',');
  if (comma == std::string_view::npos) return {};
  const auto serverSends = ParseMs(serverHeader->substr(0, comma));
  const auto serverWants = ParseMs(serverHeader->substr(comma + 1));
  if (!serverSends || !serverWants) return {};
  Heartbeat beat;
  // Each direction is settled alone. An offer of 10000,10000 against "5000,20000" gives sendMs
  // 20000 and expectMs 10000; against "0,20000" expectMs stays 0.
  if (clientSendMs > 0 && *serverWants > 0) beat.sendMs = std::max(clientSendMs, *serverWants);
  if (clientWantMs > 0 && *serverSends > 0) beat.expectMs = std::max(clientWantMs, *serverSends);
  return beat;
}

}  // namespace messaging
