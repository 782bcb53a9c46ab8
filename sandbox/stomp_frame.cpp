/*
 * Converts STOMP frames to bytes and back. Received bytes gather in buffer_ through Append, and
 * Next takes one whole frame off the front, or returns nothing when more bytes are needed or the
 * stream is bad. Callers repeat Next until it returns nothing, since one Append may bring several
 * frames, then use Failed to tell the two cases apart. Serialize and Next share Escapes, so both
 * agree on which frames escape their headers.
 */
#include "sandbox/stomp_frame.h"

#include <charconv>

namespace sandbox::stomp {
namespace {

constexpr std::size_t kMaxHeaders = 64;

// CONNECT and CONNECTED frames carry their header values unescaped (STOMP 1.2 keeps 1.0 peers
// working that way); every other frame escapes CR, LF, colon and backslash.
bool Escapes(std::string_view command) { return command != "CONNECT" && command != "CONNECTED"; }

// Turns a\cb into a:b. An unknown escape such as \t, or a lone backslash at the end, gives
// nothing, and Next then fails the stream.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case 'r': out.push_back('\r'); break;
      case 'n': out.push_back('\n'); break;
      case 'c': out.push_back(':'); break;
      case '\\': out.push_back('\\'); break;
      default: return std::nullopt;
    }
  }
  return out;
}

std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case ':': out += "\\c"; break;
      case '\\': out += "\\\\"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string_view TrimCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

// The first of repeated headers wins, which matches how Next treats content-length.
std::optional<std::string> Frame::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// Adds no content-length: a body with a NUL inside needs that header from the caller, or a reader
// ends the frame at the first NUL.
std::string Serialize(const Frame& frame) {
  std::string out = frame.command;
  out.push_back('\n');
  bool escape = Escapes(frame.command);
  for (const auto& [key, value] : frame.headers) {
    out += escape ? Escape(key) : key;
    out.push_back(':');
    out += escape ? Escape(value) : value;
    out.push_back('\n');
  }
  out.push_back('\n');
  out += frame.body;
  out.push_back('\0');
  return out;
}

void FrameReader::Append(std::string_view bytes) {
  if (Failed()) return;
  buffer_.append(bytes);
}

bool FrameReader::TakeHeartbeatSeen() { return std::exchange(heartbeat_, false); }

bool FrameReader::Fail(std::string message) {
  error_ = std::move(message);
  // The rest is dropped because no frame boundary can be found reliably after an error. Views into
  // buffer_ no longer hold from here, so Next returns right after calling Fail.
  buffer_.clear();
  return false;
}

std::optional<Frame> FrameReader::Next() {
  if (Failed()) return std::nullopt;
  // End-of-lines between frames are heart-beats.
  std::size_t start = 0;
  while (start < buffer_.size() && (buffer_[start] == '\n' || buffer_[start] == '\r')) {
    ++start;
    heartbeat_ = true;
  }
  buffer_.erase(0, start);
  if (buffer_.empty()) return std::nullopt;

  std::string_view view(buffer_);
  std::size_t headerEnd = std::string_view::npos;
  std::size_t bodyStart = 0;
  for (std::size_t pos = view.find('\n'); pos != std::string_view::npos; pos = view.find('\n', pos + 1)) {
    // A blank line (LF LF or LF CR LF) ends the headers.
    if (pos + 1 < view.size() && view[pos + 1] == '\n') {
      // headerEnd leaves out the newline that ends the last header line. For SEND, LF, LF it is 4
      // and bodyStart is 6.
      headerEnd = pos;
      bodyStart = pos + 2;
      break;
    }
    if (pos + 2 < view.size() && view[pos + 1] == '\r' && view[pos + 2] == '\n') {
      headerEnd = pos;
      bodyStart = pos + 3;
      break;
    }
  }
  if (headerEnd == std::string_view::npos) {
    // A NUL before the blank line means the frame is broken; without one it is merely incomplete
    // and waits for more bytes.
    if (view.find('\0') != std::string_view::npos) {
      Fail("frame ended before its headers");
      return std::nullopt;
    }
    if (buffer_.size() > maxFrameBytes_) Fail("frame too large");
    return std::nullopt;
  }

  Frame frame;
  std::string_view head = view.substr(0, headerEnd);
  std::size_t lineEnd = head.find('\n');
  frame.command = std::string(TrimCr(head.substr(0, lineEnd)));
  if (frame.command.empty() || frame.command.find('\0') != std::string::npos) {
    Fail("malformed command line");
    return std::nullopt;
  }
  bool escape = Escapes(frame.command);
  std::optional<std::size_t> contentLength;
  // lineEnd is the newline before the next header line; it is npos from the start when the frame
  // has no headers.
  while (lineEnd != std::string_view::npos) {
    std::size_t next = head.find('\n', lineEnd + 1);
    std::string_view line = TrimCr(head.substr(lineEnd + 1, next == std::string_view::npos
                                                               ? std::string_view::npos
                                                               : next - lineEnd - 1));
    lineEnd = next;
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || line.find('\0') != std::string_view::npos) {
      Fail("malformed header line");
      return std::nullopt;
    }
    if (frame.headers.size() == kMaxHeaders) {
      Fail("too many headers");
      return std::nullopt;
    }
    std::optional<std::string> key = std::string(line.substr(0, colon));
    std::optional<std::string> value = std::string(line.substr(colon + 1));
    if (escape) {
      key = Unescape(*key);
      value = Unescape(*value);
      if (!key || !value) {
        Fail("invalid escape in header");
        return std::nullopt;
      }
    }
    // Only the first content-length sets the body size; later ones are just stored. Parsing into
    // an unsigned type refuses a sign, so -5 fails.
    if (*key == "content-length" && !contentLength) {
      std::size_t length = 0;
      auto [ptr, ec] = std::from_chars(value->data(), value->data() + value->size(), length);
      if (ec != std::errc() || ptr != value->data() + value->size() || value->empty()) {
        Fail("invalid content-length");
        return std::nullopt;
      }
      contentLength = length;
    }
    frame.headers.emplace_back(std::move(*key), std::move(*value));
  }

  std::size_t frameEnd;
  if (contentLength) {
    // Checked before the sums below, so a huge length cannot wrap them around.
    if (*contentLength > maxFrameBytes_) {
      Fail("frame too large");
      return std::nullopt;
    }
    // The closing NUL must have arrived too: with bodyStart 6 and a length of 3, ten bytes are
    // needed and the NUL is at index 9.
    if (view.size() < bodyStart + *contentLength + 1) {
      if (buffer_.size() > maxFrameBytes_ + bodyStart + 1) Fail("frame too large");
      return std::nullopt;
    }
    if (view[bodyStart + *contentLength] != '\0') {
      Fail("body longer than content-length");
      return std::nullopt;
    }
    frameEnd = bodyStart + *contentLength;
  } else {
    frameEnd = view.find('\0', bodyStart);
    if (frameEnd == std::string_view::npos) {
      if (buffer_.size() > maxFrameBytes_) Fail("frame too large");
      return std::nullopt;
    }
  }
  // Catches an oversized body without content-length that arrived whole and so never met the check
  // made while waiting.
  if (frameEnd > maxFrameBytes_ + bodyStart) {
    Fail("frame too large");
    return std::nullopt;
  }
  frame.body = std::string(view.substr(bodyStart, frameEnd - bodyStart));
  // Also removes the NUL; bytes after it stay for the next call. view points into buffer_, so the
  // body has to be copied out first.
  buffer_.erase(0, frameEnd + 1);
  return frame;
}

}  // namespace sandbox::stomp
