#pragma once
// Whole-file reads and crash-safe whole-file writes for the small state files the client keeps
// in its persistent-data folder (settings, the secure store's fallback, caches).
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

struct FileWriteResult {
  bool ok = false;
  std::string error;  // errno text and the step that failed, when !ok
  explicit operator bool() const { return ok; }
};

// Replaces `path` so that a reader, or a process started after a crash at any point, sees
// either the old content or the new one, never a mix: a temporary file in the same folder is
// written, flushed to disk, renamed over `path`, and the folder is flushed. The temporary file
// is created with `mode` (owner-only by default) from its first moment, and the final file
// keeps exactly that mode.
FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                                    mode_t mode = 0600);

struct FileReadResult {
  enum class Status { Ok, Missing, Failed };
  Status status = Status::Failed;
  std::string contents;
  std::string error;  // when Failed
};

// Reads the whole file. A file that does not exist is `Missing`, not a failure.
FileReadResult ReadWholeFile(const std::filesystem::path& path);

// Removes temporary files that an interrupted WriteFileAtomically(path, ...) left behind and
// returns how many it removed. They never hold the committed content, so dropping them is safe.
int RemoveLeftoverTemporaries(const std::filesystem::path& path);

// Renames an unreadable file to "<name>.corrupt" (replacing an older one) so that the next save
// does not destroy what may still be recovered by hand. Returns the new path, or empty.
std::filesystem::path SetAsideCorruptFile(const std::filesystem::path& path);

}  // namespace platform
