#pragma once
// The desktop settings store: one JSON file, read once when opened, replaced atomically by Save.
#include <filesystem>

#include "platform/settings/settings_values.h"

namespace platform {

inline constexpr const char* kSettingsFileName = "settings.json";

class FileSettingsStore final : public ValueMapSettingsStore {
 public:
  // Loads `file` if it exists. A file that cannot be read or parsed is logged as an error and
  // the store starts empty (the damaged file is kept beside it as "<name>.corrupt"); opening
  // never fails.
  explicit FileSettingsStore(std::filesystem::path file);

  bool Save() override;
  const std::filesystem::path& File() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace platform
