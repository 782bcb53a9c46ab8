/*
 * Copies the current values into the snapshot and counts it, or changes neither when set to fail.
 */
#include "platform/settings/memory_settings_store.h"

#include "engine/log.h"

namespace platform {

bool MemorySettingsStore::Save() {
  if (saveFails_) {
    engine::Log::Error("Settings could not be saved (test store set to fail)");
    return false;
  }
  saved_ = values_;
  ++saveCount_;
  return true;
}

}  // namespace platform
