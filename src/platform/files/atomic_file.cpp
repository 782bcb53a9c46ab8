/*
 * Replaces, reads and tidies whole files through POSIX calls. A write fills a temporary file
 * beside the target, flushes it, renames it over the target and then flushes the folder; each step
 * depends on the one before. A guard object owns the descriptor and the temporary name, so an
 * early return cleans both up. If the process dies midway the temporary stays behind, and the
 * cleanup function finds it by the shared name infix.
 */
#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

namespace {

constexpr std::string_view kTemporaryInfix = ".tmp-";

std::string ErrnoText(std::string_view step, int error) {
  return std::string(step) + ": " + std::strerror(error);
}

FileWriteResult Failure(std::string_view step, int error) {
  return FileWriteResult{false, ErrnoText(step, error)};
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than offered: if 4 of 10 are taken, the loop goes on with the
    // other 6.
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Closes the descriptor and removes the temporary file unless released after the rename.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool Create() {
    // mkostemp creates the file owner-only (0600) with O_EXCL, so it is never readable by others.
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    // With no file created there is nothing to unlink, so the destructor must not see the template
    // name.
    if (fd_ < 0) path_.clear();
    return fd_ >= 0;
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  bool Close() {
    const int fd = fd_;
    // Cleared before closing so that the destructor does not close the same number again, even if
    // this close fails.
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void Release() { path_.clear(); }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace

FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                                    mode_t mode) {
  std::filesystem::path folder = path.parent_path();
  // A bare name such as "a.json" has no parent part, and its folder is the working directory.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return Failure("target is a folder", EISDIR);

  TemporaryFile temporary(path.string() + std::string(kTemporaryInfix) + "XXXXXX");
  if (!temporary.Create()) return Failure("create temporary file in " + folder.string(), errno);
  // fchmod is not subject to the umask, so the file gets exactly this mode, before any content is
  // written.
  if (::fchmod(temporary.fd(), mode) != 0) return Failure("set file mode", errno);
  if (!WriteAll(temporary.fd(), contents)) return Failure("write", errno);
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (::fsync(temporary.fd()) != 0) return Failure("flush to disk", errno);
  if (!temporary.Close()) return Failure("close", errno);
  if (::rename(temporary.path().c_str(), path.c_str()) != 0) return Failure("rename", errno);
  // The temporary name no longer exists after the rename, so the destructor has nothing to remove.
  temporary.Release();

  // The rename itself is only durable once the folder's entry is on disk.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // From here on the new content is already in place; a failure means only that its durability is
  // unconfirmed.
  if (dir < 0) return Failure("open folder to flush it", errno);
  const bool synced = ::fsync(dir) == 0;
  // Saved at once, because the close below may overwrite errno.
  const int syncError = errno;
  ::close(dir);
  if (!synced) return Failure("flush folder", syncError);
  return FileWriteResult{true, {}};
}

FileReadResult ReadWholeFile(const std::filesystem::path& path) {
  FileReadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      result.status = FileReadResult::Status::Missing;
    } else {
      result.error = ErrnoText("open", errno);
    }
    return result;
  }
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = ErrnoText("read", errno);
      // A failed read returns no partial content.
      result.contents.clear();
      ::close(fd);
      return result;
    }
    result.contents.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  result.status = FileReadResult::Status::Ok;
  return result;
}

int RemoveLeftoverTemporaries(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  // For "a.json" the prefix "a.json.tmp-" has 11 characters, so only names of 17 match. The
  // temporary of a write still in progress matches too, so do not run this alongside one.
  const std::string prefix = path.filename().string() + std::string(kTemporaryInfix);
  std::error_code ec;
  int removed = 0;
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // mkostemp's suffix is exactly six characters.
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix) && it->is_regular_file(ec) &&
        std::filesystem::remove(it->path(), ec)) {
      ++removed;
    }
  }
  return removed;
}

std::filesystem::path SetAsideCorruptFile(const std::filesystem::path& path) {
  std::filesystem::path aside = path;
  aside += ".corrupt";
  std::error_code ec;
  // A missing path, a folder or a failed rename all give an empty result.
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  std::filesystem::rename(path, aside, ec);
  return ec ? std::filesystem::path{} : aside;
}

}  // namespace platform
