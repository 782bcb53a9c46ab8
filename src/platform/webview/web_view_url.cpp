/*
 * Shortens an address in two steps: everything from the first ? or # is cut, then, if a ://
 * follows the scheme, the user information.
 */
#include "platform/webview/web_view_url.h"

namespace platform {

std::string LoggableUrl(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  const size_t hostStart = scheme + 3;
  const size_t pathStart = url.find('/', hostStart);
  std::string_view authority = url.substr(hostStart, pathStart - hostStart);
  const size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  std::string out(url.substr(0, hostStart));
  out += authority.substr(at + 1);
  if (pathStart != std::string_view::npos) out += url.substr(pathStart);
  return out;
}

}  // namespace platform
