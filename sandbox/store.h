#pragma once
// Everything the sandbox keeps, in one SQLite database. One connection behind a mutex: the
// sandbox serves a handful of players, and serialised writes keep every balance change atomic.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sandbox {

class Checkpointer;

enum class BalanceType { Main, Gold };

struct UserRecord {
  std::int64_t id = 0;
  std::string username;  // empty for a guest account
  std::string fullName;
  std::string status;
  std::string role;
  std::int64_t amount = 0;
  std::int64_t bank = 0;
  std::int64_t gold = 0;
  std::int64_t bankGold = 0;
  std::int64_t totalBet = 0;
  std::int64_t totalPrize = 0;
  std::int64_t totalClaimedBonus = 0;
  std::string agentCode;
  int selectedProfile = 0;
};

// The largest balance, in the smallest unit: below 2^53, so every balance is exact both as an
// SQLite integer and as the JSON number the app reads. Changes that would pass it are refused.
inline constexpr std::int64_t kMaxMoney = 1'000'000'000'000'000;

struct Balances {
  std::int64_t amount = 0;
  std::int64_t gold = 0;
};

struct SpinRecord {
  std::int64_t id = 0;  // the spin's number, sent back as `unique`
  Balances balances;
};

// One spin's change: `bet` taken from the named balance and `win` added to it.
struct SpinBooking {
  std::int64_t userId = 0;
  BalanceType type = BalanceType::Main;
  std::int64_t bet = 0;
  std::int64_t win = 0;
};

struct StoredMessage {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::string sender;  // "USER" or "ADMIN"
  std::string message;
  std::string type;
  std::string createdAt;
};

struct StoredNotification {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::string title;
  std::string content;
  std::string notificationType;
  bool read = false;
  std::string createdAt;
};

class Store {
 public:
  // Opens (creating when missing) the database at `path`; ":memory:" keeps it in memory.
  // Throws std::runtime_error when the file cannot be opened or the schema not created.
  explicit Store(const std::string& path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Nothing when the name is taken.
  std::optional<std::int64_t> CreateAccount(const std::string& username,
                                            const std::string& passwordHash,
                                            const std::string& agentCode, Balances initial);
  std::int64_t CreateGuest(const std::string& marketingAgentCode, const std::string& agentCode,
                           Balances initial);
  // User id and stored password hash of a named account.
  std::optional<std::pair<std::int64_t, std::string>> FindLogin(const std::string& username);

  void StoreToken(const std::string& tokenHash, std::int64_t userId, const std::string& kind,
                  std::int64_t expiresAtMs);
  std::optional<std::int64_t> UserForToken(const std::string& tokenHash, std::int64_t nowMs);

  std::optional<UserRecord> GetUser(std::int64_t id);
  std::vector<UserRecord> ListUsers();

  // Takes `bet` from the named balance and adds `win` to it, in one transaction, and records the
  // spin. Nothing (and no change) when the balance does not cover the bet or the user is gone.
  std::optional<SpinRecord> ApplySpin(std::int64_t userId, BalanceType type, std::int64_t bet,
                                      std::int64_t win);
  // Books the spins in order in one transaction (one commit for all); each result as ApplySpin's.
  // Throws, with none booked, when the transaction fails.
  std::vector<std::optional<SpinRecord>> ApplySpins(const std::vector<SpinBooking>& spins);
  // Adds `delta` to the main balance (a credited deposit); nothing for an unknown user or a
  // result below zero or above kMaxMoney.
  std::optional<Balances> AddToMain(std::int64_t userId, std::int64_t delta);
  // Sets the given balances; members left empty stay as they are.
  std::optional<Balances> SetBalances(std::int64_t userId, std::optional<std::int64_t> amount,
                                      std::optional<std::int64_t> gold,
                                      std::optional<std::int64_t> bank,
                                      std::optional<std::int64_t> bankGold);

  // Profile edits. The picture index: false for an unknown user. The full name is set once:
  // false when the account already has one or the user is unknown.
  bool SetSelectedProfile(std::int64_t userId, int index);
  bool SetFullNameOnce(std::int64_t userId, const std::string& fullName);
  enum class BindOutcome { Bound, NotGuest, NameTaken };
  // Gives a guest account (one without a user name) its name and password hash.
  BindOutcome BindGuest(std::int64_t userId, const std::string& username,
                        const std::string& passwordHash);

  StoredMessage AddChatMessage(std::int64_t userId, const std::string& sender,
                               const std::string& message, const std::string& type);
  std::vector<StoredMessage> ChatMessages(std::int64_t userId);
  StoredNotification AddNotification(std::int64_t userId, const std::string& title,
                                     const std::string& content,
                                     const std::string& notificationType);

  // Runs `work` with the database under the store's lock, for tables other sandbox parts keep
  // beside these (one connection, so their changes and balance changes share transactions).
  template <class F>
  auto WithDatabase(F&& work) {
    std::lock_guard lock(mutex_);
    return work(db_);
  }

 private:
  std::optional<Balances> ReadBalances(std::int64_t userId);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  // Prepared statements of the hot paths (a spin, a token check), by their SQL text's address.
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
  std::unique_ptr<Checkpointer> checkpointer_;  // file databases only
};

// Current UTC time as ISO 8601 with milliseconds ("2026-01-02T03:04:05.678Z").
std::string IsoNow();
std::string IsoTime(std::int64_t unixMs);
std::int64_t NowMs();

}  // namespace sandbox
