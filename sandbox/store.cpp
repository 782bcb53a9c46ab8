/*
 * Keeps users, login tokens, spins, chat messages and notifications in an SQLite database over a
 * single connection. Methods that change rows hold mutex_ throughout, so no other thread's
 * statement can come between theirs and the sqlite3_changes or sqlite3_last_insert_rowid call that
 * follows. Rules on money and names sit in WHERE clauses and table constraints, and a method
 * learns from constraintFailed and the row count whether its change was accepted. Later changes to
 * balances run in a Transaction that is committed only after the new values have been read back.
 */
#include "sandbox/store.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <stdexcept>

#include "sandbox/checkpointer.h"
#include "sandbox/secret_files.h"
#include "sandbox/sql.h"

namespace sandbox {
namespace {

// Runs on every open, so each CREATE is IF NOT EXISTS and leaves an existing table as it is: a
// column added here would not reach an older database. SQLite enforces foreign keys only on
// connections that switch them on, and the inserts below count on that to refuse an unknown
// user_id. The CHECKs keep balances from going below zero, but there is no upper limit here, so
// the methods that change balances test kMaxMoney themselves.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  username TEXT UNIQUE,
  password_hash TEXT,
  full_name TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'ACTIVE',
  role TEXT NOT NULL DEFAULT 'USER',
  amount INTEGER NOT NULL DEFAULT 0 CHECK (amount >= 0),
  bank INTEGER NOT NULL DEFAULT 0 CHECK (bank >= 0),
  gold INTEGER NOT NULL DEFAULT 0 CHECK (gold >= 0),
  bank_gold INTEGER NOT NULL DEFAULT 0 CHECK (bank_gold >= 0),
  total_bet INTEGER NOT NULL DEFAULT 0,
  total_prize INTEGER NOT NULL DEFAULT 0,
  total_claimed_bonus INTEGER NOT NULL DEFAULT 0,
  agent_code TEXT NOT NULL DEFAULT '',
  marketing_agent_code TEXT NOT NULL DEFAULT '',
  selected_profile INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
-- Names are unique regardless of letter case; databases made before that may hold both forms,
-- so the rule is kept by the insert and this index only makes its check fast.
CREATE INDEX IF NOT EXISTS users_username_nocase ON users(username COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS tokens (
  hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  kind TEXT NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS spins (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  balance_type TEXT NOT NULL,
  bet INTEGER NOT NULL,
  win INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS chat_messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  sender TEXT NOT NULL,
  message TEXT NOT NULL,
  type TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS notifications (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  notification_type TEXT NOT NULL,
  read INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
)sql";

using sql::Exec;
using sql::Statement;
using sql::Transaction;

// ReadUser takes these by position, so a column added or moved here needs the same change there.
// Guests have a NULL username, which COALESCE turns into an empty one.
constexpr const char* kUserColumns =
    "id, COALESCE(username, ''), full_name, status, role, amount, bank, gold, bank_gold, "
    "total_bet, total_prize, total_claimed_bonus, agent_code, selected_profile";

UserRecord ReadUser(Statement& s) {
  UserRecord u;
  u.id = s.Int(0);
  u.username = s.Text(1);
  u.fullName = s.Text(2);
  u.status = s.Text(3);
  u.role = s.Text(4);
  u.amount = s.Int(5);
  u.bank = s.Int(6);
  u.gold = s.Int(7);
  u.bankGold = s.Int(8);
  u.totalBet = s.Int(9);
  u.totalPrize = s.Int(10);
  u.totalClaimedBonus = s.Int(11);
  u.agentCode = s.Text(12);
  u.selectedProfile = static_cast<int>(s.Int(13));
  return u;
}

}  // namespace

// Wall-clock time, so it can be compared with expiry times stored before a restart.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Splits the value into whole seconds and a remainder: 1500 gives 1 and 500, so
// "1970-01-01T00:00:01.500Z". gmtime_r fills a local tm, so threads do not share a buffer.
std::string IsoTime(std::int64_t unixMs) {
  std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(unixMs % 1000));
  return text;
}

std::string IsoNow() { return IsoTime(NowMs()); }

Store::Store(const std::string& path) {
  // Password and token hashes live here: owner-only, and so are the -wal and -shm files.
  if (path != ":memory:" && path.rfind("file:", 0) != 0) MakeOwnerOnly(path);
  // Full mutex mode makes SQLite serialise calls on the handle itself. The Checkpointer gets the
  // same handle but not mutex_.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle. Its message must be copied before the close
    // frees it, and without the close it would leak.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open database " + path + ": " + message);
  }
  // A lock held by another connection is waited for up to 5000 ms before a statement fails as
  // busy.
  sqlite3_busy_timeout(db_, 5000);
  try {
    Exec(db_, kSchema);
    if (path != ":memory:") checkpointer_ = std::make_unique<Checkpointer>(db_, path);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the handle has to be closed here.
    sqlite3_close(db_);
    throw;
  }
}

Store::~Store() {
  // The order matters: the checkpointer was given db_, so it goes first, and sqlite3_close refuses
  // to close a connection that still has prepared statements.
  checkpointer_.reset();
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

std::optional<std::int64_t> Store::CreateAccount(const std::string& username,
                                                 const std::string& passwordHash,
                                                 const std::string& agentCode, Balances initial) {
  std::lock_guard lock(mutex_);
  // UNIQUE on username tells letter case apart, so NOT EXISTS adds the wider rule: with "Ann"
  // stored, "ann" selects no row and nothing is inserted. Check and insert are one statement, so
  // no other writer can get in between.
  Statement s(db_,
              "INSERT INTO users (username, password_hash, agent_code, amount, gold, created_at) "
              "SELECT ?1, ?2, ?3, ?4, ?5, ?6 "
              "WHERE NOT EXISTS (SELECT 1 FROM users WHERE username = ?1 COLLATE NOCASE)");
  s.Bind(1, username).Bind(2, passwordHash).Bind(3, agentCode).Bind(4, initial.amount);
  s.Bind(5, initial.gold).Bind(6, IsoNow());
  s.Step();
  if (s.constraintFailed || sqlite3_changes(db_) != 1) return std::nullopt;
  return sqlite3_last_insert_rowid(db_);
}

// username and password_hash stay NULL, which is how BindGuest knows a guest. UNIQUE accepts any
// number of NULLs, so guests do not clash.
std::int64_t Store::CreateGuest(const std::string& marketingAgentCode, const std::string& agentCode,
                                Balances initial) {
  std::lock_guard lock(mutex_);
  Statement s(db_,
              "INSERT INTO users (marketing_agent_code, agent_code, amount, gold, created_at) "
              "VALUES (?, ?, ?, ?, ?)");
  s.Bind(1, marketingAgentCode).Bind(2, agentCode).Bind(3, initial.amount).Bind(4, initial.gold);
  s.Bind(5, IsoNow());
  s.Step();
  if (s.constraintFailed) throw std::runtime_error("guest account insert refused");
  return sqlite3_last_insert_rowid(db_);
}

// The letter case must match exactly, so a database that holds both "Ann" and "ann" yields the
// right row. Guests are not found, since NULL equals nothing.
std::optional<std::pair<std::int64_t, std::string>> Store::FindLogin(const std::string& username) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT id, COALESCE(password_hash, '') FROM users WHERE username = ?");
  s.Bind(1, username);
  if (!s.Step()) return std::nullopt;
  return std::make_pair(s.Int(0), s.Text(1));
}

// A hash that is already stored is refused, not replaced, and an unknown userId breaks the foreign
// key. Both throw.
void Store::StoreToken(const std::string& tokenHash, std::int64_t userId, const std::string& kind,
                       std::int64_t expiresAtMs) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "INSERT INTO tokens (hash, user_id, kind, expires_at) VALUES (?, ?, ?, ?)");
  s.Bind(1, tokenHash).Bind(2, userId).Bind(3, kind).Bind(4, expiresAtMs);
  s.Step();
  if (s.constraintFailed) throw std::runtime_error("token insert refused");
}

std::optional<std::int64_t> Store::UserForToken(const std::string& tokenHash, std::int64_t nowMs) {
  std::lock_guard lock(mutex_);
  // Only 'access' tokens count, and the expiry is strict: with expires_at 1000, a nowMs of 999
  // finds the user and 1000 does not. Expired rows are passed over, not deleted.
  static constexpr const char* kSql =
      "SELECT user_id FROM tokens WHERE hash = ? AND kind = 'access' AND expires_at > ?";
  // Passing statements_ keeps the prepared statement for the next call; the destructor finalises
  // it.
  Statement s(db_, kSql, &statements_);
  s.Bind(1, tokenHash).Bind(2, nowMs);
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

std::optional<UserRecord> Store::GetUser(std::int64_t id) {
  std::lock_guard lock(mutex_);
  Statement s(db_, (std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?").c_str());
  s.Bind(1, id);
  if (!s.Step()) return std::nullopt;
  return ReadUser(s);
}

std::vector<UserRecord> Store::ListUsers() {
  std::lock_guard lock(mutex_);
  Statement s(db_, (std::string("SELECT ") + kUserColumns + " FROM users ORDER BY id").c_str());
  std::vector<UserRecord> users;
  while (s.Step()) users.push_back(ReadUser(s));
  return users;
}

// Takes no lock itself: AddToMain and SetBalances call it while they hold mutex_, and a new caller
// must do the same.
std::optional<Balances> Store::ReadBalances(std::int64_t userId) {
  Statement s(db_, "SELECT amount, gold FROM users WHERE id = ?");
  s.Bind(1, userId);
  if (!s.Step()) return std::nullopt;
  return Balances{s.Int(0), s.Int(1)};
}

// A batch of one. ApplySpins adds one result per booking, so front() has an element.
std::optional<SpinRecord> Store::ApplySpin(std::int64_t userId, BalanceType type, std::int64_t bet,
                                           std::int64_t win) {
  return ApplySpins({SpinBooking{userId, type, bet, win}}).front();
}

// Books the spins in order in one transaction, with each result at its booking's index. A refused
// spin leaves an empty entry and the others still go through, while an exception leaves before
// Commit.
std::vector<std::optional<SpinRecord>> Store::ApplySpins(const std::vector<SpinBooking>& spins) {
  // The balance must cover the bet before the win is added, and the outcome may not pass
  // kMaxMoney. With gold 100, bet 30 and win 50 the tests are 100 >= 30 and 70 <= kMaxMoney - 50,
  // and gold becomes 120. A bet of 120 is refused whatever the win.
  static constexpr const char* kGold =
      "UPDATE users SET gold = gold - ?1 + ?2, total_bet = total_bet + ?1, "
      "total_prize = total_prize + ?2 WHERE id = ?3 AND gold >= ?1 AND gold - ?1 <= ?4 - ?2";
  // The same rule on amount. SQL cannot bind a column name as a parameter, hence two statements.
  static constexpr const char* kMain =
      "UPDATE users SET amount = amount - ?1 + ?2, total_bet = total_bet + ?1, "
      "total_prize = total_prize + ?2 WHERE id = ?3 AND amount >= ?1 AND amount - ?1 <= ?4 - ?2";
  static constexpr const char* kRecord =
      "INSERT INTO spins (user_id, balance_type, bet, win, created_at) VALUES (?, ?, ?, ?, ?)";
  static constexpr const char* kBalances = "SELECT amount, gold FROM users WHERE id = ?";
  std::vector<std::optional<SpinRecord>> results;
  results.reserve(spins.size());
  const std::string now = IsoNow();
  std::lock_guard lock(mutex_);
  Transaction tx(db_, &statements_);
  // Each booking sees the balance left by the ones before it: with gold 100 and two gold bets of
  // 60 that win nothing, the first leaves 40 and the second is refused.
  for (const SpinBooking& spin : spins) {
    {
      Statement s(db_, spin.type == BalanceType::Gold ? kGold : kMain, &statements_);
      s.Bind(1, spin.bet).Bind(2, spin.win).Bind(3, spin.userId).Bind(4, kMaxMoney);
      s.Step();
      // No changed row means an unknown user, too small a balance or a win above the limit.
      // Nothing was written for this spin, so the loop can go on in the same transaction.
      if (s.constraintFailed || sqlite3_changes(db_) != 1) {
        results.emplace_back();
        continue;
      }
    }
    SpinRecord result;
    {
      Statement record(db_, kRecord, &statements_);
      record.Bind(1, spin.userId).Bind(2, std::string(spin.type == BalanceType::Gold ? "GOLD" : "MAIN_BALANCE"));
      record.Bind(3, spin.bet).Bind(4, spin.win).Bind(5, now);
      record.Step();
      // The balance has already been changed here, so a refused record must stop the whole batch
      // instead of being skipped.
      if (record.constraintFailed) throw std::runtime_error("spin record refused");
      result.id = sqlite3_last_insert_rowid(db_);
    }
    {
      // Read after each spin, so the result shows the balance right after that spin and not at the
      // end of the batch.
      Statement balances(db_, kBalances, &statements_);
      balances.Bind(1, spin.userId);
      if (!balances.Step()) throw std::runtime_error("booked user vanished");
      result.balances = Balances{balances.Int(0), balances.Int(1)};
    }
    results.push_back(result);
  }
  tx.Commit();
  return results;
}

std::optional<Balances> Store::AddToMain(std::int64_t userId, std::int64_t delta) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  // Keeps ?3 - ?1 in the UPDATE within 0 to 2 * kMaxMoney, whatever delta the caller passes.
  if (delta > kMaxMoney || delta < -kMaxMoney) return std::nullopt;
  // The WHERE guards only the upper end; the lower one is left to the table's CHECK. Amount 100
  // with delta -150 would give -50, so the constraint fails and the result is empty.
  Statement s(db_, "UPDATE users SET amount = amount + ?1 WHERE id = ?2 AND amount <= ?3 - ?1");
  s.Bind(1, delta).Bind(2, userId).Bind(3, kMaxMoney);
  s.Step();
  if (s.constraintFailed || sqlite3_changes(db_) != 1) return std::nullopt;
  std::optional<Balances> balances = ReadBalances(userId);
  tx.Commit();
  return balances;
}

std::optional<Balances> Store::SetBalances(std::int64_t userId, std::optional<std::int64_t> amount,
                                           std::optional<std::int64_t> gold,
                                           std::optional<std::int64_t> bank,
                                           std::optional<std::int64_t> bankGold) {
  // Checked before anything is written, so one bad value leaves all four columns alone. Zero and
  // kMaxMoney themselves are allowed.
  for (const auto& value : {amount, gold, bank, bankGold}) {
    if (value && (*value < 0 || *value > kMaxMoney)) return std::nullopt;
  }
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  Statement s(db_,
              "UPDATE users SET amount = COALESCE(?1, amount), gold = COALESCE(?2, gold), "
              "bank = COALESCE(?3, bank), bank_gold = COALESCE(?4, bank_gold) WHERE id = ?5");
  // An absent value is bound as NULL, and COALESCE then falls back to the column: amount 500 with
  // the rest empty sets amount and keeps the other three.
  auto bindOptional = [&](int index, const std::optional<std::int64_t>& value) {
    if (value) s.Bind(index, *value);
    else s.BindNull(index);
  };
  bindOptional(1, amount);
  bindOptional(2, gold);
  bindOptional(3, bank);
  bindOptional(4, bankGold);
  s.Bind(5, userId);
  s.Step();
  if (s.constraintFailed || sqlite3_changes(db_) != 1) return std::nullopt;
  std::optional<Balances> balances = ReadBalances(userId);
  tx.Commit();
  return balances;
}

bool Store::SetSelectedProfile(std::int64_t userId, int index) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "UPDATE users SET selected_profile = ? WHERE id = ?");
  s.Bind(1, static_cast<std::int64_t>(index)).Bind(2, userId);
  s.Step();
  // SQLite counts a matched row even if its value stays the same, so choosing the current index
  // again gives true and an unknown id gives false.
  return !s.constraintFailed && sqlite3_changes(db_) == 1;
}

// False when a name is already set or the id is unknown; the two cases are not told apart.
bool Store::SetFullNameOnce(std::int64_t userId, const std::string& fullName) {
  std::lock_guard lock(mutex_);
  // One statement, so two racing requests cannot both find the name empty.
  Statement s(db_, "UPDATE users SET full_name = ? WHERE id = ? AND full_name = ''");
  s.Bind(1, fullName).Bind(2, userId);
  s.Step();
  return !s.constraintFailed && sqlite3_changes(db_) == 1;
}

Store::BindOutcome Store::BindGuest(std::int64_t userId, const std::string& username,
                                    const std::string& passwordHash) {
  std::lock_guard lock(mutex_);
  // Works once per row: after a username is set, a later call matches nothing and gives NotGuest,
  // as does an unknown id. The row keeps its id, so balances and history stay with the player.
  Statement s(db_,
              "UPDATE users SET username = ?, password_hash = ? "
              "WHERE id = ? AND (username IS NULL OR username = '')");
  s.Bind(1, username).Bind(2, passwordHash).Bind(3, userId);
  s.Step();
  if (s.constraintFailed) return BindOutcome::NameTaken;
  return sqlite3_changes(db_) == 1 ? BindOutcome::Bound : BindOutcome::NotGuest;
}

StoredMessage Store::AddChatMessage(std::int64_t userId, const std::string& sender,
                                    const std::string& message, const std::string& type) {
  std::lock_guard lock(mutex_);
  // Filled before the insert, so the returned createdAt is the very text in the row. The id stays
  // 0 until SQLite has assigned one.
  StoredMessage stored{0, userId, sender, message, type, IsoNow()};
  Statement s(db_,
              "INSERT INTO chat_messages (user_id, sender, message, type, created_at) "
              "VALUES (?, ?, ?, ?, ?)");
  s.Bind(1, userId).Bind(2, sender).Bind(3, message).Bind(4, type).Bind(5, stored.createdAt);
  s.Step();
  if (s.constraintFailed) throw std::runtime_error("chat message insert refused");
  stored.id = sqlite3_last_insert_rowid(db_);
  return stored;
}

// Ids grow with each insert, so ordering by id gives the order of arrival. A user without messages
// gets an empty list.
std::vector<StoredMessage> Store::ChatMessages(std::int64_t userId) {
  std::lock_guard lock(mutex_);
  Statement s(db_,
              "SELECT id, user_id, sender, message, type, created_at FROM chat_messages "
              "WHERE user_id = ? ORDER BY id");
  s.Bind(1, userId);
  std::vector<StoredMessage> messages;
  while (s.Step()) {
    messages.push_back({s.Int(0), s.Int(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5)});
  }
  return messages;
}

StoredNotification Store::AddNotification(std::int64_t userId, const std::string& title,
                                          const std::string& content,
                                          const std::string& notificationType) {
  std::lock_guard lock(mutex_);
  StoredNotification stored{0, userId, title, content, notificationType, false, IsoNow()};
  // The read column is left out, so its default of 0 applies and agrees with the false in stored.
  Statement s(db_,
              "INSERT INTO notifications (user_id, title, content, notification_type, created_at) "
              "VALUES (?, ?, ?, ?, ?)");
  s.Bind(1, userId).Bind(2, title).Bind(3, content).Bind(4, notificationType);
  s.Bind(5, stored.createdAt);
  s.Step();
  if (s.constraintFailed) throw std::runtime_error("notification insert refused");
  stored.id = sqlite3_last_insert_rowid(db_);
  return stored;
}

}  // namespace sandbox
