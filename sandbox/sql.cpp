/*
 * Wraps SQLite prepared statements and transactions. A Statement is prepared or taken from a
 * cache, bound, stepped, and read by column while Step returns true; its destructor makes it
 * reusable or finalizes it. Parameter indexes start at 1, column indexes at 0.
 */
#include "sandbox/sql.h"

#include <sqlite3.h>

#include <stdexcept>

namespace sandbox::sql {

Statement::Statement(sqlite3* db, const char* sql, StatementCache* cache)
    : db_(db), cached_(cache != nullptr) {
  if (cache) {
    // The key is the pointer, not the text, so pass string literals; a buffer reused for other SQL
    // would find the wrong statement.
    if (auto it = cache->find(sql); it != cache->end()) {
      stmt_ = it->second;
      return;
    }
  }
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("SQL prepare failed: ") + sqlite3_errmsg(db));
  }
  if (cache) (*cache)[sql] = stmt_;
}

Statement::~Statement() {
  // A reset keeps the bound values, so they are cleared separately. Cached statements are not
  // finalized here; that falls to the cache's owner.
  if (cached_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  } else {
    sqlite3_finalize(stmt_);
  }
}

Statement& Statement::Bind(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::Bind(int index, double value) {
  sqlite3_bind_double(stmt_, index, value);
  return *this;
}

Statement& Statement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the value may go away before Step.
  sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
  sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::BindNull(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The low byte holds the primary code: a unique violation can come as 2067, and 2067 & 0xFF is
  // 19, SQLITE_CONSTRAINT.
  if ((rc & 0xFF) == SQLITE_CONSTRAINT) {
    constraintFailed = true;
    return false;
  }
  throw std::runtime_error(std::string("SQL step failed: ") + sqlite3_errmsg(db_));
}

std::int64_t Statement::Int(int column) {
  return sqlite3_column_int64(stmt_, column);
}

double Statement::Real(int column) {
  return sqlite3_column_double(stmt_, column);
}

std::string Statement::Blob(int column) {
  const void* data = sqlite3_column_blob(stmt_, column);
  return data ? std::string(static_cast<const char*>(data),
                            static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
              : std::string();
}

std::string Statement::Text(int column) {
  // The text is fetched before its size, since this call may convert the value and change its byte
  // count. NULL gives an empty string.
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
              : std::string();
}

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("SQL failed: " + message);
  }
}

Transaction::Transaction(sqlite3* db, StatementCache* cache) : db_(db), cache_(cache) {
  // IMMEDIATE takes the write lock now rather than at the first write, so a conflict shows before
  // any work is done.
  Statement(db_, "BEGIN IMMEDIATE", cache_).Step();
}

Transaction::~Transaction() {
  if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
  Statement(db_, "COMMIT", cache_).Step();
  // Set only after the COMMIT step returns, so a throw there leaves the rollback to the
  // destructor.
  done_ = true;
}

int Changes(sqlite3* db) {
  return sqlite3_changes(db);
}

std::int64_t LastInsertId(sqlite3* db) {
  return sqlite3_last_insert_rowid(db);
}

}  // namespace sandbox::sql
