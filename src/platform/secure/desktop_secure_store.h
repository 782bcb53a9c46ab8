#pragma once
// Chooses the desktop secure store: the keyring when a Secret Service answers, else an
// owner-only file in the persistent-data folder (never the settings file).
#include <filesystem>
#include <memory>

#include "platform/secure/secure_store.h"

namespace platform {

std::unique_ptr<SecureStore> OpenDesktopSecureStore(
    const std::filesystem::path& persistentDataFolder);

}  // namespace platform
