#pragma once
// Files that hold secrets (the database with its password and token hashes, the key files):
// created readable by their owner only, whatever the process's umask.
#include <string>

namespace sandbox {

// Creates `path` empty and owner-only when missing, and takes group and other access away from
// it and from SQLite's "-wal" and "-shm" companions when present (SQLite gives the companions
// the database file's mode). Throws std::runtime_error when the file cannot be created.
void MakeOwnerOnly(const std::string& path);

// The key stored in the first line of `path`; when the file is missing or empty, a fresh random
// key written there owner-only. Throws std::runtime_error when it can be neither read nor made.
std::string ReadOrCreateKey(const std::string& path);

}  // namespace sandbox
