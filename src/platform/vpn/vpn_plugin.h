#pragma once
// The VPN plug-in as the route check reaches it: two static calls, the same shape as the
// Android class they stand for. The host installs the backend of its platform (the desktop's
// shadowsocks tunnel, Android's class through JNI, a scripted one in tests); every call goes
// through the bridge below, so a caller sees one kind of failure whatever the backend threw.
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

// A failure of the plug-in or of the bridge that reaches it; what() is the plug-in's message.
class VpnError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class VpnBackend {
 public:
  virtual ~VpnBackend() = default;
  // Starts connecting with the access key and returns at once.
  virtual void Connect(const std::string& key) = 0;
  // True once the tunnel is up.
  virtual bool IsConnected() = 0;
  // The proxy that traffic meant for the tunnel goes through ("socks5h://127.0.0.1:PORT"),
  // or empty when the system routes every connection through the VPN by itself (Android).
  virtual std::string Route() const { return {}; }
};

struct VpnPlugin {
  // Both throw VpnError: on the backend's own failure, and when no backend is installed.
  static void connect(const std::string& key);
  static bool isConnected();
  // The backend's Route(), or empty with no backend.
  static std::string route();

  // Replaces the backend (null removes it). Main thread only, like the calls.
  static void Install(std::shared_ptr<VpnBackend> backend);
};

}  // namespace platform
