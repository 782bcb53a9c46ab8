#pragma once
// Entry point of the lobby's endpoints (VIP, bonuses, game lists): checks the agent code and
// the bearer token the same way every player call is checked, then hands over.
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sandbox/rest_api.h"

namespace sandbox {

// `route` is the path after "/api/v1/". Nothing when the route is not a lobby route.
std::optional<HttpResponse> HandleLobbyRest(Context& context, const HttpRequest& request,
                                            std::string_view route);

// The player a request comes from, after the agent-code and bearer-token checks every player
// call passes; otherwise the refusal to answer with.
struct PlayerCheck {
  std::int64_t userId = 0;
  std::optional<HttpResponse> refusal;
};
PlayerCheck CheckPlayer(Context& context, const HttpRequest& request);

// An answer in the usual envelope.
HttpResponse LobbyJsonResponse(unsigned version, boost::beast::http::status status,
                               const nlohmann::ordered_json& body);

}  // namespace sandbox
