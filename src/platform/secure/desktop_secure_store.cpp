#include "platform/secure/desktop_secure_store.h"

#include "engine/log.h"
#include "platform/secure/file_secure_store.h"
#include "platform/secure/keyring_secure_store.h"

namespace platform {

std::unique_ptr<SecureStore> OpenDesktopSecureStore(
    const std::filesystem::path& persistentDataFolder) {
  using namespace std::chrono_literals;
  if (SecretServiceAvailable(500ms)) {
    engine::Log::Info("Secure store: using the desktop keyring");
    return std::make_unique<KeyringSecureStore>("casino-client");
  }
  const std::filesystem::path file = persistentDataFolder / kSecureStoreFileName;
  engine::Log::Info("Secure store: no Secret Service on the session bus; using owner-only file " +
                    file.string());
  return std::make_unique<FileSecureStore>(file);
}

}  // namespace platform
