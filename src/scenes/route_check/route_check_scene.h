#pragma once
// "RouteCheck": the diagnostic screen that checks the VPN plug-in really changes the public
// address. Reached from the lobby's settings and with --scene.
#include "engine/scene.h"
#include "platform/http/http.h"
#include "route_check/route_check_settings.h"

namespace route_check {
class VPNTest;
}

namespace scenes {

inline constexpr const char* kRouteCheckScene = "RouteCheck";

struct RouteCheckSceneOptions {
  platform::HttpClient* http = nullptr;
  route_check::RouteCheckSettings settings;
};

route_check::VPNTest* BuildRouteCheckScene(engine::Scene& scene,
                                           const RouteCheckSceneOptions& options);
void RegisterRouteCheckScene(RouteCheckSceneOptions options);

}  // namespace scenes
