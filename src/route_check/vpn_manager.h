#pragma once
// The plug-in's two calls offered as operations of a screen component. Failures of the
// plug-in or its bridge reach the caller as platform::VpnError.
#include <string>

#include "engine/game_object.h"

namespace route_check {

class VPNManager : public engine::Behaviour {
 public:
  // The component most recently created, until it is destroyed.
  static VPNManager* Instance;

  void ConnectVPN(const std::string& key);
  bool IsVPNConnected();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace route_check
