#pragma once
// The wallet's endpoints: payment-method details with their pictures, the deposit, withdrawal
// methods, the withdrawal, the history, and the four transfers between the main and the bank
// side; and the admin actions that decide deposits and withdrawals.
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sandbox/admin.h"
#include "sandbox/rest_api.h"

namespace sandbox {

// Where the pictures of the payment methods are served, below "/api/v1/" (no token needed).
inline constexpr std::string_view kWalletPictures = "wallet/pictures/";

// The answer for a wallet route (`route` is the path after "/api/v1/"), or nothing when the
// route is not one. Account routes check the agent code and the bearer token themselves.
std::optional<HttpResponse> HandleWalletRest(Context& context, const HttpRequest& request,
                                             std::string_view route);

// "wallet-requests", "approve-deposit", "reject-deposit", "approve-withdrawal",
// "reject-withdrawal"; nothing for other actions.
std::optional<AdminResult> HandleWalletAdmin(Context& context, std::string_view action,
                                             std::int64_t userId, const nlohmann::json& body);

}  // namespace sandbox
