/*
 * Loads the settings file into the inherited values_ once, in the constructor, and writes the
 * whole map back on Save. A missing file leaves the map empty without a log line, while an
 * unreadable one is logged. One that does not parse is set aside, so that a later Save does not
 * overwrite it.
 */
#include "platform/settings/file_settings_store.h"

#include <system_error>

#include "engine/log.h"
#include "platform/files/atomic_file.h"

namespace platform {

FileSettingsStore::FileSettingsStore(std::filesystem::path file) : file_(std::move(file)) {
  // A crash mid-save leaves only a temporary file; the committed file is still whole.
  if (int removed = RemoveLeftoverTemporaries(file_); removed > 0) {
    engine::Log::Warning("Settings: removed " + std::to_string(removed) +
                         " unfinished save(s) beside " + file_.string());
  }

  FileReadResult read = ReadWholeFile(file_);
  if (read.status == FileReadResult::Status::Missing) return;
  if (read.status == FileReadResult::Status::Failed) {
    engine::Log::Error("Settings file " + file_.string() + " could not be read (" + read.error +
                       "); starting with empty settings");
    return;
  }
  std::string why;
  if (std::optional<SettingsValues> loaded = SettingsValues::FromJson(read.contents, &why)) {
    // Replaced only after the whole text has parsed, so a bad file never leaves half its entries
    // here.
    values_ = std::move(*loaded);
    return;
  }
  std::string message =
      "Settings file " + file_.string() + " is corrupt (" + why + "); starting with empty settings";
  if (std::filesystem::path aside = SetAsideCorruptFile(file_); !aside.empty()) {
    message += ", damaged file kept as " + aside.string();
  }
  engine::Log::Error(message);
}

bool FileSettingsStore::Save() {
  std::error_code ec;
  // `ec` keeps create_directories from throwing; the write below alone decides whether the save
  // worked.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  // Owner-only: the settings carry the player's id and the game-server signature.
  FileWriteResult written = WriteFileAtomically(file_, values_.ToJson(), 0600);
  if (!written) {
    engine::Log::Error("Settings could not be saved to " + file_.string() + " (" + written.error +
                       "); changes are kept in memory");
    return false;
  }
  return true;
}

}  // namespace platform
