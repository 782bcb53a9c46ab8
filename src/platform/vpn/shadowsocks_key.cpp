#include "platform/vpn/shadowsocks_key.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <charconv>

namespace platform {
namespace {

// Names must be lower case, as SplitUserInfo folds the cipher before the lookup. Keep the count
// equal to the entries: a larger one adds empty names that IsShadowsocksMethod would match.
constexpr std::array<std::string_view, 19> kMethods = {
    "rc4-md5",          "aes-128-gcm",      "aes-192-gcm",     "aes-256-gcm",
    "aes-128-cfb",      "aes-192-cfb",      "aes-256-cfb",     "aes-128-ctr",
    "aes-192-ctr",      "aes-256-ctr",      "camellia-128-cfb", "camellia-192-cfb",
    "camellia-256-cfb", "bf-cfb",           "chacha20-ietf-poly1305",
    "xchacha20-ietf-poly1305", "salsa20",  "chacha20",        "chacha20-ietf"};

// Standard or URL-safe alphabet, padding optional.
std::optional<std::string> DecodeBase64(std::string_view text) {
  std::string s(text);
  while (!s.empty() && s.back() == '=') s.pop_back();
  for (char& c : s) {
    if (c == '-') c = '+';
    else if (c == '_') c = '/';
    else if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/') return std::nullopt;
  }
  // Four characters carry three bytes; a single one left over has only six bits, too few for a
  // byte.
  if (s.size() % 4 == 1) return std::nullopt;
  // The outer % 4 turns 4 into 0 when the length already fits: 6 characters need 2, 8 need none.
  std::size_t padding = (4 - s.size() % 4) % 4;
  s.append(padding, '=');
  std::string out(s.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as decoded zero bytes. "YWI" becomes "YWI=", n is 3, and
  // cutting 1 leaves "ab".
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    unsigned value = 0;
    // Both digits must be there: for "%4", i + 2 equals the size and the text is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    // from_chars stops at the first character that is not a hex digit, so "%4G" is caught only by
    // the end check.
    if (ec != std::errc() || end != text.data() + i + 3) return std::nullopt;
    out += static_cast<char>(value);
    i += 2;
  }
  return out;
}

bool SplitUserInfo(std::string_view userInfo, ShadowsocksKey& key, std::string& error) {
  // Splitting at the first colon lets a password contain more: "aes-256-gcm:a:b" has the password
  // "a:b".
  std::size_t colon = userInfo.find(':');
  if (colon == std::string_view::npos || colon == 0) {
    error = "the key names no cipher";
    return false;
  }
  key.method = std::string(userInfo.substr(0, colon));
  key.password = std::string(userInfo.substr(colon + 1));
  std::transform(key.method.begin(), key.method.end(), key.method.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!IsShadowsocksMethod(key.method)) {
    error = "unsupported cipher \"" + key.method + "\"";
    return false;
  }
  if (key.password.empty()) {
    error = "the key has no password";
    return false;
  }
  return true;
}

bool SplitHostPort(std::string_view hostPort, ShadowsocksKey& key, std::string& error) {
  // Splitting at the last colon keeps those of an IPv6 address: "[::1]:8388" gives host "::1",
  // once the brackets are off, and port 8388.
  std::size_t colon = hostPort.rfind(':');
  if (colon == std::string_view::npos) {
    error = "the key names no server port";
    return false;
  }
  std::string_view host = hostPort.substr(0, colon);
  std::string_view port = hostPort.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  bool hostOk = !host.empty() && host.size() <= 253 &&
                std::all_of(host.begin(), host.end(), [](unsigned char c) {
                  return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '_';
                });
  if (!hostOk) {
    error = "the key names no valid server";
    return false;
  }
  unsigned value = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // The end check refuses "443x". The range test comes before the cast to 16 bits, which would
  // turn 65536 into 0.
  if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
    error = "the key's server port is not a port number";
    return false;
  }
  key.host = std::string(host);
  key.port = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

bool IsShadowsocksMethod(std::string_view method) {
  return std::find(kMethods.begin(), kMethods.end(), method) != kMethods.end();
}

ShadowsocksKeyResult ParseShadowsocksKey(std::string_view text) {
  ShadowsocksKeyResult result;
  constexpr std::string_view kScheme = "ss://";
  if (text.substr(0, kScheme.size()) != kScheme) {
    result.error = "not an ss:// access key";
    return result;
  }
  std::string_view rest = text.substr(kScheme.size());
  // Cut first, because a label may itself contain '@'. Without a '#', find gives npos and substr
  // keeps everything.
  rest = rest.substr(0, rest.find('#'));  // the name is only a label

  ShadowsocksKey key;
  std::size_t at = rest.rfind('@');
  if (at == std::string_view::npos) {
    // The older form: everything but the name is one base64 block.
    auto decoded = DecodeBase64(rest.substr(0, rest.find_first_of("/?")));
    if (!decoded) {
      result.error = "the key is not valid base64";
      return result;
    }
    std::size_t innerAt = decoded->rfind('@');
    if (innerAt == std::string::npos) {
      result.error = "the key names no server";
      return result;
    }
    // The failing step has already set result.error, and || keeps the second step from running
    // after it.
    if (!SplitUserInfo(std::string_view(*decoded).substr(0, innerAt), key, result.error) ||
        !SplitHostPort(std::string_view(*decoded).substr(innerAt + 1), key, result.error)) {
      return result;
    }
    result.key = std::move(key);
    return result;
  }

  std::string_view userInfo = rest.substr(0, at);
  std::string_view hostPort = rest.substr(at + 1);
  hostPort = hostPort.substr(0, hostPort.find_first_of("/?"));
  std::optional<std::string> user;
  // Neither ':' nor '%' occurs in base64, so either one marks plain, percent-encoded text. "YTpi"
  // has neither and is decoded to "a:b".
  if (userInfo.find(':') != std::string_view::npos || userInfo.find('%') != std::string_view::npos) {
    user = PercentDecode(userInfo);
  } else {
    user = DecodeBase64(userInfo);
  }
  if (!user) {
    result.error = "the key's user part is not valid base64";
    return result;
  }
  if (!SplitUserInfo(*user, key, result.error) || !SplitHostPort(hostPort, key, result.error)) {
    return result;
  }
  result.key = std::move(key);
  return result;
}

}  // namespace platform
