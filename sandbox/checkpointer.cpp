#include "sandbox/checkpointer.h"

#include <sqlite3.h>

#include <stdexcept>

#include "sandbox/log.h"

namespace sandbox {
namespace {

// SQLite's own threshold for its automatic checkpoint.
constexpr int kCheckpointPages = 1000;

}  // namespace

Checkpointer::Checkpointer(sqlite3* db, const std::string& path) : db_(db) {
  if (sqlite3_open_v2(path.c_str(), &own_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::string message = own_ ? sqlite3_errmsg(own_) : "out of memory";
    sqlite3_close(own_);
    throw std::runtime_error("cannot open database " + path + " for checkpoints: " + message);
  }
  sqlite3_busy_timeout(own_, 5000);
  thread_ = std::thread([this] { Run(); });
  // Replaces the automatic checkpoint, which is itself a WAL hook.
  sqlite3_wal_hook(db_, &Checkpointer::OnCommit, this);
}

Checkpointer::~Checkpointer() {
  sqlite3_wal_hook(db_, nullptr, nullptr);
  sqlite3_wal_autocheckpoint(db_, kCheckpointPages);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    wake_.notify_one();
  }
  thread_.join();
  sqlite3_close(own_);
}

int Checkpointer::OnCommit(void* self, sqlite3*, const char*, int walPages) {
  auto* checkpointer = static_cast<Checkpointer*>(self);
  if (walPages >= kCheckpointPages) {
    std::lock_guard lock(checkpointer->mutex_);
    checkpointer->due_ = true;
    checkpointer->wake_.notify_one();
  }
  return SQLITE_OK;
}

void Checkpointer::Run() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || due_; });
      if (stopping_) return;
      due_ = false;
    }
    // PASSIVE: copies what no reader still needs and never waits for the writer.
    int rc = sqlite3_wal_checkpoint_v2(own_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
      LogWarning(std::string("Checkpoint failed: ") + sqlite3_errmsg(own_));
  }
}

}  // namespace sandbox
