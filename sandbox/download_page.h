#pragma once
// The update site of the sandbox operator: a small page where a player would fetch the newest
// release. The app opens it from the lobby's Update button when the server names no address.
#include <optional>
#include <string_view>

#include "sandbox/rest_api.h"

namespace sandbox {

inline constexpr std::string_view kDownloadPath = "/download";

// The page for a GET of kDownloadPath (405 for other methods); nothing for any other path.
std::optional<HttpResponse> HandleDownloadPage(const HttpRequest& request, std::string_view path,
                                               std::string_view versionName);

}  // namespace sandbox
