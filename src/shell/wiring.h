#pragma once
// What the `casino` program plugs into the shell: the operator (a configured one, or the local
// sandbox started in this process), the platform services, and the scenes.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <string>

#include "route_check/route_check_settings.h"
#include "platform/gallery/gallery.h"
#include "platform/webview/desktop_web_views.h"
#include "session/service_config.h"
#include "shell/config.h"

namespace shell {

// Hands the addresses to the client. With no operator configured it starts the sandbox on a
// free loopback port first and points every address at it; *stop then stops it. False (logged)
// when the sandbox cannot start.
bool ConfigureOperator(const std::optional<session::ServiceConfig>& configured,
                       const Options& options, std::function<void()>* stop);

// Every scene the program registers, for --help and the driver's users; the wiring checks
// the list against what it registered.
inline constexpr std::string_view kSceneNames[] = {
    "Splash",    "Login",        "MainMenu1", "MainMenu",    "BuffaloChooseRoom", "WhiteBuffaloChooseRoom",
    "Buffalo",   "WhiteBuffalo", "gate",      "SlotCabinet", "RouteCheck"};

// The process's platform services (settings store, secure store, HTTP client, WebSocket
// factory, the VPN plug-in) and the scenes registered over them; every connection trusts
// `caFile` (when named) beside the system's authorities. Needs the live engine; must go before
// it does.
class ClientWiring {
 public:
  ClientWiring(std::function<bool()> backKeyDown, const std::string& caFile,
               route_check::RouteCheckSettings routeCheck,
               platform::DesktopWebViewsOptions webViews);
  ~ClientWiring();
  ClientWiring(const ClientWiring&) = delete;
  ClientWiring& operator=(const ClientWiring&) = delete;

  platform::SwitchableGalleryPicker& gallery();
  // The providers' web views, for the automation driver.
  platform::WebViewAutomation* webViews() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace shell
