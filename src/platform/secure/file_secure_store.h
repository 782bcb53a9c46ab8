#pragma once
// Fallback secure store for desktops without a Secret Service: one owner-only (0600) file of
// its own in the persistent-data folder, replaced atomically on every change.
#include <filesystem>
#include <functional>
#include <map>

#include "platform/secure/secure_store.h"

namespace platform {

inline constexpr const char* kSecureStoreFileName = "credentials.json";

class FileSecureStore final : public SecureStore {
 public:
  // Loads `file` if present. A damaged file is logged and set aside; the store starts empty.
  // A file that others could read is made owner-only again.
  explicit FileSecureStore(std::filesystem::path file);

  std::optional<std::string> Get(std::string_view name) override;
  bool Set(std::string_view name, std::string_view value) override;
  bool Delete(std::string_view name) override;

  const std::filesystem::path& File() const { return file_; }

 private:
  using Entries = std::map<std::string, std::string, std::less<>>;
  bool Write(const Entries& entries, std::string_view name, std::string_view action);

  std::filesystem::path file_;
  Entries entries_;
};

}  // namespace platform
