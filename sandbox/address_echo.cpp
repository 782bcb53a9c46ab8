#include "sandbox/address_echo.h"

#include <boost/beast/http/field.hpp>
#include <nlohmann/json.hpp>

namespace sandbox {

namespace http = boost::beast::http;

std::optional<HttpResponse> HandleAddressEcho(const HttpRequest& request, const std::string& peerAddress) {
  std::string_view target(request.target().data(), request.target().size());
  std::string_view path = target.substr(0, target.find('?'));
  const bool json = path == "/ip/json";
  if (!json && path != "/ip/text") return std::nullopt;
  if (request.method() != http::verb::get) {
    return MethodNotAllowed(request, http::verb::get);
  }
  HttpResponse response{http::status::ok, request.version()};
  response.set(http::field::content_type, json ? "application/json" : "text/plain; charset=utf-8");
  response.set(http::field::cache_control, "no-store");
  response.body() = json ? nlohmann::json{{"ip", peerAddress}}.dump() : peerAddress + "\n";
  return response;
}

}  // namespace sandbox
