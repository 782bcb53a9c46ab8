#pragma once
// The route-check screen: asks an address-echo service for the public address, has the VPN
// plug-in connect, waits for it to report the tunnel, asks again and says whether the address
// changed.
#include <functional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "platform/http/http.h"

namespace route_check {

class VPNTest : public engine::Behaviour {
 public:
  std::string vpnKey = "YOUR_OUTLINE_KEY_HERE";
  engine::Text* connectionText = nullptr;
  engine::Text* statusText = nullptr;
  std::string ipBefore, ipAfter;
  float timer = 0;
  float timeout = 20;

  // Scene data: the address-echo services in the order they are tried, and the client.
  std::vector<std::string> ipServices;
  platform::HttpClient* http = nullptr;

  // Calls `callback` exactly once: with the first successful answer's body as received, or
  // with "ERROR" when every service failed.
  engine::Routine GetIP(std::function<void(const std::string&)> callback);
  engine::Routine VPNFlow();

 protected:
  void Start() override;
  void RemapReferences(const engine::CloneMap& map) override {
    connectionText = map.Remap(connectionText);
    statusText = map.Remap(statusText);
  }

 private:
  void Status(const std::string& text);
};

}  // namespace route_check
