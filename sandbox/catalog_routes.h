#pragma once
// The lobby's catalog: "user/operators/games" answers a seeded list per game type,
// "user/operators/products" the operator's providers; their pictures are served by the picture
// store at the paths CatalogPicturePaths names.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/rest_api.h"

namespace sandbox {

std::optional<HttpResponse> HandleCatalogRest(Context& context, const HttpRequest& request,
                                              std::string_view route);

// Every picture address path the catalog's answers name ("/images/games/…", "/images/logos/…").
std::vector<std::string> CatalogPicturePaths();

// The value of a query parameter of a request target ("" when absent).
std::string QueryParameter(std::string_view target, std::string_view name);

}  // namespace sandbox
