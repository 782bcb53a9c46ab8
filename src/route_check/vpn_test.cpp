#include "route_check/vpn_test.h"

#include <chrono>

#include "engine/log.h"
#include "engine/routine.h"
#include "platform/vpn/vpn_plugin.h"

namespace route_check {
namespace {

// The services are asked in turn; one that never answers must not hold the check forever.
constexpr std::chrono::seconds kLookupLimit{10};

constexpr const char* kLookupFailed = "ERROR";

}  // namespace

void VPNTest::Start() { StartRoutine(VPNFlow()); }

void VPNTest::Status(const std::string& text) {
  if (statusText) statusText->text = text;
}

engine::Routine VPNTest::GetIP(std::function<void(const std::string&)> callback) {
  if (http) {
    for (const std::string& service : ipServices) {
      platform::HttpRequest request;
      request.url = service;
      request.timeout = kLookupLimit;
      // While the tunnel is up the lookup goes through it, as a phone's traffic goes through
      // its VPN; before, it goes the direct way.
      request.proxy = platform::VpnPlugin::route();
      platform::HttpResponse response = co_await http->Send(std::move(request));
      if (response.ok()) {
        callback(response.Text());
        co_return;
      }
    }
  }
  callback(kLookupFailed);
}

engine::Routine VPNTest::VPNFlow() {
  engine::Log::Info("=== VPN TEST START ===");
  co_await GetIP([this](const std::string& ip) {
    ipBefore = ip;
    if (connectionText) connectionText->text = "Before VPN IP:\n" + ip;
  });

  Status("Connecting VPN...");
  engine::Log::Info("[VPN] Calling connect...");
  try {
    platform::VpnPlugin::connect(vpnKey);
  } catch (const platform::VpnError& e) {
    engine::Log::Error(std::string("VPN connect error: ") + e.what());
    Status("Connect FAILED");
    co_return;
  }
  timer = 0;
  timeout = 20;

  for (;;) {
    bool connected = false;
    try {
      connected = platform::VpnPlugin::isConnected();
    } catch (const platform::VpnError& e) {
      engine::Log::Error(std::string("isConnected error: ") + e.what());
      co_return;
    }
    if (connected) {
      engine::Log::Info("VPN CONNECTED");
      Status("✅ Connected");
      co_await engine::WaitForSeconds(3);
      break;
    }
    timer += 1;
    Status("Connecting... " + std::to_string(static_cast<int>(timer)) + "s");
    if (timer >= timeout) {
      engine::Log::Error("VPN TIMEOUT");
      Status("❌ Timeout");
      co_return;
    }
    co_await engine::WaitForSeconds(1);
  }

  co_await GetIP([this](const std::string& ip) {
    ipAfter = ip;
    if (connectionText) connectionText->text += "\n\nAfter VPN IP:\n" + ip;
  });

  // A lookup that failed once the tunnel was up says nothing changed for the better: it is
  // not a working route, whatever the first lookup gave.
  if (ipBefore.empty() || ipBefore == ipAfter || ipAfter == kLookupFailed) {
    engine::Log::Error("VPN FAILED: IP SAME");
    Status("❌ VPN NOT WORKING");
  } else {
    engine::Log::Info("VPN SUCCESS: IP CHANGED");
    Status("✅ VPN WORKING");
  }
  engine::Log::Info("=== TEST COMPLETE ===");
}

}  // namespace route_check
