#pragma once
// The lobby's VIP endpoints: progress, the bonus check and the bonus claim; and the admin
// actions that open a bonus ("bonus") or set a player's VIP points ("vip").
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sandbox/admin.h"
#include "sandbox/rest_api.h"

namespace sandbox {

// The answer for an authenticated call to "user/vip…", or nothing when the route is not one
// of these.
std::optional<HttpResponse> HandleVipRest(Context& context, const HttpRequest& request,
                                          std::string_view route, std::int64_t userId);

// Nothing when the action is not one of these.
std::optional<AdminResult> HandleVipAdmin(Context& context, std::string_view action,
                                          std::int64_t userId, const nlohmann::json& body);

}  // namespace sandbox
