/*
 * Keeps secret files closed to group and others. MakeOwnerOnly opens or creates a file and narrows
 * its mode, and ReadOrCreateKey returns a stored key or writes a new one. Both create with mode
 * 0600, from which a umask can only take bits away.
 */
#include "sandbox/secret_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "sandbox/crypto.h"

namespace sandbox {
namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

std::runtime_error Failure(const std::string& what, const std::string& path) {
  return std::runtime_error("cannot " + what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

void MakeOwnerOnly(const std::string& path) {
  // Without O_TRUNC an existing file keeps its content.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kOwnerOnly);
  if (fd < 0) throw Failure("create", path);
  struct stat info {};
  // Masking with 0700 keeps the owner's bits and drops the rest: 0644 becomes 0600.
  if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) ::fchmod(fd, info.st_mode & 0700);
  ::close(fd);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string companion = path + suffix;
    if (::stat(companion.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
      ::chmod(companion.c_str(), info.st_mode & 0700);
    }
  }
}

std::string ReadOrCreateKey(const std::string& path) {
  // The second pass serves the process that lost the creation race: EEXIST leads back to the read.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string key;
    if (std::ifstream in(path); in && std::getline(in, key) && !key.empty()) return key;
    key = crypto::RandomHex(32);
    // Exclusive creation: of two processes starting at once, one writes and both read its key.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw Failure("create", path);
    }
    std::string line = key + "\n";
    bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    if (!written) throw Failure("write", path);
    return key;
  }
  throw std::runtime_error("cannot read the key in " + path);
}

}  // namespace sandbox
