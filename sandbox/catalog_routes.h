#pragma once
// The lobby's game lists: "user/operators/games" answers a seeded list per game type.
#include <optional>
#include <string_view>

#include "sandbox/rest_api.h"

namespace sandbox {

std::optional<HttpResponse> HandleCatalogRest(Context& context, const HttpRequest& request,
                                              std::string_view route);

// The value of a query parameter of a request target ("" when absent).
std::string QueryParameter(std::string_view target, std::string_view name);

}  // namespace sandbox
