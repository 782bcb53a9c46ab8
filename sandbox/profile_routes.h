#pragma once
// The profile endpoints: the picture index, the full name (set once per account) and the
// binding of a guest account to a user name and password.
#include <optional>
#include <string_view>

#include "sandbox/rest_api.h"

namespace sandbox {

// The number of profile pictures the client offers; indices outside 0..count-1 are refused.
inline constexpr int kProfilePictureCount = 8;

// `route` is the path after "/api/v1/". Nothing when the route is not a profile route.
std::optional<HttpResponse> HandleProfileRest(Context& context, const HttpRequest& request,
                                              std::string_view route);

}  // namespace sandbox
