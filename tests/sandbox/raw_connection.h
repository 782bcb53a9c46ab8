#pragma once
// A plain TCP connection that sends exactly the bytes given and reads answers as they come, for
// the cases a well-behaved HTTP client never produces (pipelining, stray bytes, HEAD, Expect).
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox::testing {

struct RawResponse {
  int status = 0;
  std::string version;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  bool Has(const std::string& name) const { return headers.count(name) != 0; }
  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

class RawConnection {
 public:
  RawConnection() = default;
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Connect(std::uint16_t port);
  bool Send(std::string_view bytes);
  // The next answer; with `bodyless` its body is not read whatever Content-Length says (HEAD,
  // 1xx). Nothing when no whole answer arrives in time or the connection ends first.
  std::optional<RawResponse> Read(bool bodyless = false,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // True when the peer closes within the timeout (bytes that arrive first are kept).
  bool ClosedByPeer(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Bytes received and not yet taken by Read.
  const std::string& pending() const { return buffer_; }

 private:
  // Receives more into buffer_; false on timeout or end of stream.
  bool Fill(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  bool ended_ = false;
  std::string buffer_;
};

}  // namespace sandbox::testing
