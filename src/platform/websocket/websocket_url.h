#pragma once
// ws:// and wss:// addresses split for the resolver, the TLS layer and the handshake.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct WebSocketUrl {
  bool secure = false;
  std::string host;            // without the brackets of an IPv6 literal
  std::string port;            // "80" / "443" when the address names none
  std::string target;          // path and query, "/" at least
  bool hostIsAddress = false;  // an IP literal: no SNI, the certificate must name the address
  // Value of the Host header: the host, with the port when it is not the scheme's default.
  std::string HostHeader() const;
};

std::optional<WebSocketUrl> ParseWebSocketUrl(std::string_view url);

// The address without its query and fragment, for error texts: game-server queries carry a
// signature, and a malformed address must not leak it either.
std::string AddressForMessages(std::string_view url);

}  // namespace platform
