#include "platform/vpn/vpn_plugin.h"

#include <exception>
#include <utility>

namespace platform {
namespace {

// The process's one plug-in, as the Android class is one per process.
std::shared_ptr<VpnBackend>& Backend() {
  static std::shared_ptr<VpnBackend> backend;
  return backend;
}

template <typename Call>
auto Bridge(Call&& call) {
  std::shared_ptr<VpnBackend> backend = Backend();  // kept alive through the call
  if (!backend) throw VpnError("the VPN plug-in is not available on this platform");
  try {
    return call(*backend);
  } catch (const VpnError&) {
    throw;
  } catch (const std::exception& e) {
    throw VpnError(e.what());
  } catch (...) {
    throw VpnError("the VPN plug-in failed");
  }
}

}  // namespace

void VpnPlugin::connect(const std::string& key) {
  Bridge([&](VpnBackend& b) { b.Connect(key); });
}

bool VpnPlugin::isConnected() {
  return Bridge([](VpnBackend& b) { return b.IsConnected(); });
}

std::string VpnPlugin::route() {
  const std::shared_ptr<VpnBackend>& backend = Backend();
  return backend ? backend->Route() : std::string();
}

void VpnPlugin::Install(std::shared_ptr<VpnBackend> backend) { Backend() = std::move(backend); }

}  // namespace platform
