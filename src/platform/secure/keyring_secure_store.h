#pragma once
// Secure store on the desktop keyring (the freedesktop Secret Service, through libsecret).
#include <chrono>
#include <string>

#include "platform/secure/secure_store.h"

namespace platform {

class KeyringSecureStore final : public SecureStore {
 public:
  // `application` keeps this client's entries apart from other programs' in the shared keyring.
  explicit KeyringSecureStore(std::string application);

  std::optional<std::string> Get(std::string_view name) override;
  bool Set(std::string_view name, std::string_view value) override;
  bool Delete(std::string_view name) override;

 private:
  std::string application_;
};

// Whether a Secret Service runs, or can be started, on the session bus. Asks the bus itself,
// never the service, with `timeout` per call, so a machine without one (CI, a bare container)
// answers at once instead of waiting on D-Bus activation or an X11 bus launch.
bool SecretServiceAvailable(std::chrono::milliseconds timeout);

}  // namespace platform
