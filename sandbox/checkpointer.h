#pragma once
// Moves the WAL's pages into the database file on a thread and connection of its own, so the
// fsyncs a checkpoint costs are not paid inside a commit under the store's lock. SQLite's own
// automatic checkpoint on the store's connection is turned off while this runs.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace sandbox {

class Checkpointer {
 public:
  // Installs itself on `db` (the store's connection, on the file at `path`).
  Checkpointer(sqlite3* db, const std::string& path);
  ~Checkpointer();
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

 private:
  static int OnCommit(void* self, sqlite3* db, const char* name, int walPages);
  void Run();

  sqlite3* db_;
  sqlite3* own_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool due_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace sandbox
