#pragma once
// The two public address-echo services a route check asks, served by the sandbox so the check
// runs on one machine: "/ip/json" answers {"ip": "<caller>"}, "/ip/text" the bare address. The
// caller is the connection's peer address, so a request through a tunnel shows the tunnel's.
#include <optional>
#include <string>

#include "sandbox/rest_api.h"

namespace sandbox {

std::optional<HttpResponse> HandleAddressEcho(const HttpRequest& request, const std::string& peerAddress);

}  // namespace sandbox
