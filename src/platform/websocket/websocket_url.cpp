#include "platform/websocket/websocket_url.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cctype>

namespace platform {
namespace {

bool IsAddress(const std::string& host) {
  unsigned char buffer[16];
  return inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
         inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
           return p == std::tolower(static_cast<unsigned char>(t));
         });
}

}  // namespace

std::string WebSocketUrl::HostHeader() const {
  std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  bool defaultPort = port == (secure ? "443" : "80");
  return defaultPort ? name : name + ":" + port;
}

std::string AddressForMessages(std::string_view url) {
  // Everything from the first '?', '#' or '&' goes: a malformed address may start its query
  // with either.
  return std::string(url.substr(0, url.find_first_of("?#&")));
}

std::optional<WebSocketUrl> ParseWebSocketUrl(std::string_view url) {
  WebSocketUrl result;
  if (StartsWithNoCase(url, "wss://")) {
    result.secure = true;
    url.remove_prefix(6);
  } else if (StartsWithNoCase(url, "ws://")) {
    url.remove_prefix(5);
  } else {
    return std::nullopt;
  }
  std::size_t end = url.find_first_of("/?#");
  std::string_view authority = url.substr(0, end);
  std::string_view rest = end == std::string_view::npos ? std::string_view() : url.substr(end);
  if (auto fragment = rest.find('#'); fragment != std::string_view::npos) {
    rest = rest.substr(0, fragment);
  }
  if (authority.find('@') != std::string_view::npos) return std::nullopt;  // no user info
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    result.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      port = after.substr(1);
    }
  } else {
    std::size_t colon = authority.rfind(':');
    result.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  if (result.host.empty()) return std::nullopt;
  if (!port.empty()) {
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) {
          return std::isdigit(static_cast<unsigned char>(c));
        })) {
      return std::nullopt;
    }
    int number = std::stoi(std::string(port));
    if (number < 1 || number > 65535) return std::nullopt;
    result.port = std::to_string(number);
  } else {
    result.port = result.secure ? "443" : "80";
  }
  if (rest.empty()) {
    result.target = "/";
  } else if (rest.front() == '?') {
    result.target = "/" + std::string(rest);
  } else {
    result.target = std::string(rest);
  }
  result.hostIsAddress = IsAddress(result.host);
  return result;
}

}  // namespace platform
