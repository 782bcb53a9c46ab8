#pragma once
// What the `casino` program plugs into the shell: the operator (a configured one, or the local
// sandbox started in this process), the platform services, and the scenes.
#include <functional>
#include <memory>
#include <optional>

#include "platform/webview/desktop_web_views.h"
#include "session/service_config.h"
#include "shell/config.h"

namespace shell {

// Hands the addresses to the client. With no operator configured it starts the sandbox on a
// free loopback port first and points every address at it; *stop then stops it. False (logged)
// when the sandbox cannot start.
bool ConfigureOperator(const std::optional<session::ServiceConfig>& configured,
                       const Options& options, std::function<void()>* stop);

// The process's platform services (settings store, secure store, HTTP client) and the scenes
// registered over them. Needs the live engine; must go before it does.
class ClientWiring {
 public:
  ClientWiring(std::function<bool()> backKeyDown, platform::DesktopWebViewsOptions webViews);
  ~ClientWiring();
  ClientWiring(const ClientWiring&) = delete;
  ClientWiring& operator=(const ClientWiring&) = delete;

  // The providers' web views, for the automation driver.
  platform::WebViewAutomation* webViews() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace shell
