#pragma once
// Shadowsocks access keys ("ss://…"), the form VPN providers hand out: SIP002
// (ss://BASE64URL(method:password)@host:port/?…#name, or the user part percent-encoded) and
// the older ss://BASE64(method:password@host:port)#name. The password is a secret: error texts
// never quote the key.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct ShadowsocksKey {
  std::string method;
  std::string password;
  std::string host;  // without brackets for an IPv6 address
  std::uint16_t port = 0;
};

struct ShadowsocksKeyResult {
  std::optional<ShadowsocksKey> key;
  std::string error;  // why the key was refused, when !key
};

ShadowsocksKeyResult ParseShadowsocksKey(std::string_view text);

// The ciphers the tunnel client speaks.
bool IsShadowsocksMethod(std::string_view method);

}  // namespace platform
