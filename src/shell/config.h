#pragma once
// Command-line flags and the operator configuration of the desktop client.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "route_check/route_check_settings.h"
#include "session/service_config.h"

namespace shell {

struct Options {
  bool headless = false;
  float dt = 1.0f / 60.0f;  // virtual frame time when headless
  std::string api, ws, gameWs, agentCode, configFile;  // empty: not given
  std::string dataDir, cacheDir;                       // empty: the XDG folders
  std::string drive;       // script file, "-" for standard input, empty for none
  int drivePort = -1;      // loopback port of the driver; -1 none, 0 any free port
  std::string scene;       // first scene; empty: the start scene if there is one, else Splash
  int windowWidth = 1280, windowHeight = 720;
  std::string shotDir = "out";  // where screenshots asked for without a file name go
  // The route check: a JSON file with vpnKey and the services, and the service flags over it.
  std::string routeCheckFile, ipJsonService, ipTextService;
  bool help = false;
};

std::variant<Options, std::string> ParseArgs(const std::vector<std::string_view>& args);
std::string Usage();

// The operator's addresses from --config FILE, then the address flags over it; nullopt when
// no operator is configured (the caller then starts the local sandbox). The error names the
// flag or key that is wrong.
std::variant<std::optional<session::ServiceConfig>, std::string> ResolveOperator(
    const Options& options);

// The route-check screen's key and address services: the file, then the flags over it. Without
// services named, the local sandbox's own (`sandboxApi`, its REST base, when it runs) or else
// two public ones.
std::variant<route_check::RouteCheckSettings, std::string> ResolveRouteCheck(
    const Options& options, std::string_view sandboxApi);

// Every address pointing at a server on this machine's loopback port.
session::ServiceConfig LoopbackConfig(std::uint16_t port, std::string_view agentCode);

}  // namespace shell
