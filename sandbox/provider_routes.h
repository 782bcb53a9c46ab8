#pragma once
// Outside providers' games, played in the client's web view: "user/operators/launch-game"
// answers the address of a game page this server serves under "/provider/games/<code>" (with a
// signed session for the player in its query), or for product code 1007 the whole page as
// text. Product code 1099 stands for a provider that is down and always fails.
#include <cstdint>
#include <optional>
#include <string_view>

#include "sandbox/rest_api.h"

namespace sandbox {

inline constexpr int kPageProductCode = 1007;
inline constexpr int kFailingProductCode = 1099;

// `route` is the path after "/api/v1/"; the caller has checked the agent code and the token.
std::optional<HttpResponse> HandleProviderLaunchRest(Context& context, const HttpRequest& request,
                                                     std::string_view route, std::int64_t userId);

// GET "/provider/games/<code>?session=…": the game page; nothing for other paths.
std::optional<HttpResponse> HandleProviderPage(Context& context, const HttpRequest& request,
                                               std::string_view path);

}  // namespace sandbox
