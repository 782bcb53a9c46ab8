/*
 * Passes both calls straight to the static plug-in and keeps no connection state.
 */
#include "route_check/vpn_manager.h"

#include "platform/vpn/vpn_plugin.h"

namespace route_check {

VPNManager* VPNManager::Instance = nullptr;

void VPNManager::Awake() { Instance = this; }

void VPNManager::OnDestroy() {
  // A component already replaced by a newer one leaves that one's pointer alone.
  if (Instance == this) Instance = nullptr;
}

void VPNManager::ConnectVPN(const std::string& key) { platform::VpnPlugin::connect(key); }

bool VPNManager::IsVPNConnected() { return platform::VpnPlugin::isConnected(); }

}  // namespace route_check
