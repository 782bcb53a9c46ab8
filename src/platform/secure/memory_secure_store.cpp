/*
 * Keeps secrets in a map that lives as long as the object. Set applies CheckSecret before the fail
 * switch, so a bad entry is reported with its own reason even while writes are set to fail. Get
 * ignores the switch.
 */
#include "platform/secure/memory_secure_store.h"

#include "engine/log.h"

namespace platform {

std::optional<std::string> MemorySecureStore::Get(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

bool MemorySecureStore::Set(std::string_view name, std::string_view value) {
  std::string problem = CheckSecret(name, value);
  if (problem.empty() && writesFail_) problem = "test store set to fail";
  if (!problem.empty()) {
    engine::Log::Error("Secure store: cannot store \"" + std::string(name) + "\": " + problem);
    return false;
  }
  // Both refusals return before this point, so a failed Set leaves the old value.
  entries_.insert_or_assign(std::string(name), std::string(value));
  return true;
}

bool MemorySecureStore::Delete(std::string_view name) {
  if (writesFail_) {
    engine::Log::Error("Secure store: cannot delete \"" + std::string(name) +
                       "\": test store set to fail");
    return false;
  }
  if (auto it = entries_.find(name); it != entries_.end()) entries_.erase(it);
  return true;
}

}  // namespace platform
