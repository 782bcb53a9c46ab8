#pragma once
// What the route-check screen is configured with: the access key handed to the VPN plug-in
// and the two address-echo services, first the one answering {"ip": …}, then the plain one.
#include <string>
#include <vector>

namespace route_check {

inline constexpr const char* kPlaceholderKey = "YOUR_OUTLINE_KEY_HERE";

struct RouteCheckSettings {
  std::string vpnKey = kPlaceholderKey;
  std::vector<std::string> ipServices;
};

}  // namespace route_check
