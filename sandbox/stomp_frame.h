#pragma once
// STOMP 1.2 frames: parsing from a byte stream (frames may span or share WebSocket messages) and
// serialising. Pure code, no sockets, so it can be fuzzed on its own.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sandbox::stomp {

struct Frame {
  std::string command;
  std::vector<std::pair<std::string, std::string>> headers;  // in order, repeats kept
  std::string body;

  // The first occurrence wins, as STOMP 1.2 says for repeated headers.
  std::optional<std::string> Header(std::string_view name) const;
};

std::string Serialize(const Frame& frame);

// Accumulates received bytes and yields whole frames. A protocol fault makes it stop for good;
// the caller answers with an ERROR frame and closes.
class FrameReader {
 public:
  explicit FrameReader(std::size_t maxFrameBytes = 64 * 1024) : maxFrameBytes_(maxFrameBytes) {}

  void Append(std::string_view bytes);
  // Next complete frame, or nothing when more bytes are needed or after a fault.
  std::optional<Frame> Next();
  // Heart-beat end-of-lines consumed since the last call.
  bool TakeHeartbeatSeen();
  const std::string& Error() const { return error_; }
  bool Failed() const { return !error_.empty(); }

 private:
  bool Fail(std::string message);

  std::size_t maxFrameBytes_;
  std::string buffer_;
  std::string error_;
  bool heartbeat_ = false;
};

}  // namespace sandbox::stomp
