#pragma once
// The few SQLite pieces every sandbox store uses: a prepared statement whose values from outside
// are always bound (never spliced into the text), a plain exec for schemas, and a transaction
// that rolls back unless committed. Callers hold the store's lock around them.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace sandbox::sql {

// Prepared statements kept for reuse, by their SQL text's address.
using StatementCache = std::unordered_map<const char*, sqlite3_stmt*>;

class Statement {
 public:
  // With a cache the statement is prepared once and only reset after each use.
  Statement(sqlite3* db, const char* sql, StatementCache* cache = nullptr);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, double value);
  Statement& Bind(int index, const std::string& value);
  Statement& BindNull(int index);
  Statement& BindBlob(int index, std::string_view bytes);
  // True while a row is available; false when done. Throws on failure, except for constraint
  // violations, which Step reports through `constraintFailed`.
  bool Step();
  std::int64_t Int(int column);
  double Real(int column);
  std::string Text(int column);
  std::string Blob(int column);

  bool constraintFailed = false;

 private:
  sqlite3* db_;
  bool cached_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs SQL without results (schemas); throws with SQLite's message.
void Exec(sqlite3* db, const char* sql);

// Rolls back unless committed, so a throw in the middle leaves no half-applied change.
class Transaction {
 public:
  explicit Transaction(sqlite3* db, StatementCache* cache = nullptr);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  sqlite3* db_;
  StatementCache* cache_;
  bool done_ = false;
};

// Rows changed by the last statement, and the id of the last inserted row.
int Changes(sqlite3* db);
std::int64_t LastInsertId(sqlite3* db);

}  // namespace sandbox::sql
