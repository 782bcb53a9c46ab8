/*
 * Guards a group of player routes: a path that belongs to the group goes through the agent-code
 * and token checks, and then the VIP, catalog and provider handlers are tried in turn until one
 * answers.
 */
#include "sandbox/lobby_routes.h"

#include <boost/beast/http/field.hpp>

#include "sandbox/catalog_routes.h"
#include "sandbox/context.h"
#include "sandbox/provider_routes.h"
#include "sandbox/vip_routes.h"

namespace sandbox {
namespace {

namespace http = boost::beast::http;

// The slash in the prefix keeps out paths such as "user/vipers"; the other names must match whole.
// A new route needs an entry here, or HandleLobbyRest returns before its handler is asked.
bool IsLobbyRoute(std::string_view route) {
  return route == "user/vip" || route.starts_with("user/vip/") || route == "user/operators/games" ||
         route == "user/operators/products" ||
         route == "user/operators/launch-game";
}

}  // namespace

HttpResponse LobbyJsonResponse(unsigned version, http::status status,
                               const nlohmann::ordered_json& body) {
  HttpResponse res{status, version};
  res.set(http::field::server, "casino-sandbox");
  res.set(http::field::content_type, "application/json");
  res.body() = body.dump();
  return res;
}

// The agent code is checked first, so a request lacking both gets 400, not 401. The userId means
// something only while refusal is empty.
PlayerCheck CheckPlayer(Context& context, const HttpRequest& req) {
  PlayerCheck check;
  auto agent = req.find("agentCode");
  if (agent == req.end() || agent->value().size() > 64) {
    check.refusal = ErrorResponse(req.version(), http::status::bad_request, "AGENT_CODE_REQUIRED",
                                  "agentCode header is required");
    return check;
  }
  std::optional<std::int64_t> userId;
  auto auth = req.find(http::field::authorization);
  if (auth != req.end()) {
    userId = context.Authenticate(std::string_view(auth->value().data(), auth->value().size()));
  }
  if (!userId) {
    check.refusal = ErrorResponse(req.version(), http::status::unauthorized, "UNAUTHORIZED",
                                  "Valid bearer token required");
    return check;
  }
  check.userId = *userId;
  return check;
}

std::optional<HttpResponse> HandleLobbyRest(Context& context, const HttpRequest& req,
                                            std::string_view route) {
  if (!IsLobbyRoute(route)) return std::nullopt;
  PlayerCheck player = CheckPlayer(context, req);
  if (player.refusal) return std::move(player.refusal);
  if (auto answer = HandleVipRest(context, req, route, player.userId)) return answer;
  if (auto answer = HandleCatalogRest(context, req, route)) return answer;
  if (auto answer = HandleProviderLaunchRest(context, req, route, player.userId)) return answer;
  // Reached when the route is in the group but no handler took it. The 404 is a real answer,
  // unlike the empty result above, which leaves the path to the caller.
  return ErrorResponse(req.version(), http::status::not_found, "NOT_FOUND", "Not found");
}

}  // namespace sandbox
