#pragma once
// The desktop's VPN: Debian's shadowsocks client (`ss-local`) run as a child process that
// offers a SOCKS5 port on loopback. Traffic meant for the tunnel goes through that port, as a
// phone's traffic goes through its VPN. The key's password reaches the child only through an
// owner-only configuration file, never its command line.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/activity/network_activity.h"
#include "platform/vpn/vpn_plugin.h"

namespace platform {

struct ShadowsocksVpnOptions {
  std::string executable = "ss-local";  // looked up on PATH when it has no slash
  std::filesystem::path scratchFolder;  // where the configuration file goes (a private folder is made inside)
};

class ShadowsocksVpn : public VpnBackend {
 public:
  explicit ShadowsocksVpn(ShadowsocksVpnOptions options);
  ~ShadowsocksVpn() override;  // stops the child
  ShadowsocksVpn(const ShadowsocksVpn&) = delete;
  ShadowsocksVpn& operator=(const ShadowsocksVpn&) = delete;

  // A second connect replaces the running tunnel with one for the new key.
  void Connect(const std::string& key) override;
  // True once the child's SOCKS port answers a greeting; throws when the child has exited.
  bool IsConnected() override;
  std::string Route() const override;

  // Ends the child (TERM, then KILL after a second) and removes its configuration.
  void Stop();
  pid_t childPid() const { return child_; }
  int localPort() const { return port_; }

 private:
  ShadowsocksVpnOptions options_;
  pid_t child_ = -1;
  int port_ = 0;
  bool up_ = false;
  std::filesystem::path folder_;
  // Held from the connect until the tunnel is up or gone: headless time must not count the
  // child's start-up, which takes wall-clock time, against the caller's polls.
  std::optional<NetworkWait> starting_;
};

}  // namespace platform
