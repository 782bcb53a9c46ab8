#pragma once
// The messaging endpoints: the chat history and picture upload, the pictures served back by
// address, the notification list and its read mark, and the feedback form; and the admin
// actions "feedback" (a player's stored feedback) and "stomp-heartbeats" (pause or resume the
// broker's beats, to try a client's dead-link detection).
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sandbox/admin.h"
#include "sandbox/rest_api.h"

namespace sandbox {

// The answer for "user/chat/…", "user/notifications…", "user/feedback" and "files/…", or
// nothing for other routes. Checks the agent code and token itself; pictures are public.
std::optional<HttpResponse> HandleMessagingRest(Context& context, const HttpRequest& request,
                                                std::string_view route);

std::optional<AdminResult> HandleMessagingAdmin(Context& context, std::string_view action,
                                                std::int64_t userId, const nlohmann::json& body);

// Whether a request target is one of the upload paths, which may carry a picture.
bool IsUploadTarget(std::string_view target);

}  // namespace sandbox
