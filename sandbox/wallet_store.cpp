#include "sandbox/wallet_store.h"

#include <sqlite3.h>

#include <stdexcept>

#include "sandbox/sql.h"

namespace sandbox {
namespace {

using sql::Statement;

constexpr const char* kWalletSchema = R"sql(
CREATE TABLE IF NOT EXISTS wallet_requests (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  kind TEXT NOT NULL CHECK (kind IN ('DEPOSIT', 'WITHDRAW')),
  amount INTEGER NOT NULL CHECK (amount > 0),
  method_id INTEGER NOT NULL,
  account_name TEXT NOT NULL,
  account_number TEXT NOT NULL,
  transaction_code TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'PENDING' CHECK (status IN ('PENDING', 'APPROVED', 'REJECTED')),
  transaction_id INTEGER,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS wallet_requests_user ON wallet_requests(user_id, kind);
CREATE TABLE IF NOT EXISTS wallet_transfers (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  asset TEXT NOT NULL CHECK (asset IN ('MONEY', 'GOLD')),
  direction TEXT NOT NULL CHECK (direction IN ('TO_BANK', 'FROM_BANK')),
  amount INTEGER NOT NULL CHECK (amount > 0),
  created_at TEXT NOT NULL
);
)sql";

// Operator transaction numbers start high, so they never look like request ids.
constexpr std::int64_t kTransactionBase = 880000000;

constexpr const char* kColumns =
    "id, user_id, kind, amount, method_id, account_name, account_number, transaction_code, "
    "status, transaction_id, created_at, updated_at";

RequestStatus StatusOf(const std::string& text) {
  if (text == "APPROVED") return RequestStatus::Approved;
  if (text == "REJECTED") return RequestStatus::Rejected;
  return RequestStatus::Pending;
}

WalletRequest ReadRequest(Statement& s) {
  WalletRequest r;
  r.id = s.Int(0);
  r.userId = s.Int(1);
  r.kind = s.Text(2) == "WITHDRAW" ? RequestKind::Withdraw : RequestKind::Deposit;
  r.amount = s.Int(3);
  r.methodId = s.Int(4);
  r.accountName = s.Text(5);
  r.accountNumber = s.Text(6);
  r.transactionCode = s.Text(7);
  r.status = StatusOf(s.Text(8));
  if (!s.Text(9).empty()) r.transactionId = s.Int(9);
  r.createdAt = s.Text(10);
  r.updatedAt = s.Text(11);
  return r;
}

std::optional<WalletRequest> LoadRequest(sqlite3* db, std::int64_t id) {
  Statement s(db,
              (std::string("SELECT ") + kColumns + " FROM wallet_requests WHERE id = ?").c_str());
  s.Bind(1, id);
  if (!s.Step()) return std::nullopt;
  return ReadRequest(s);
}

std::optional<Balances> ReadBalances(sqlite3* db, std::int64_t userId) {
  Statement s(db, "SELECT amount, gold FROM users WHERE id = ?");
  s.Bind(1, userId);
  if (!s.Step()) return std::nullopt;
  return Balances{s.Int(0), s.Int(1)};
}

std::int64_t Insert(sqlite3* db, std::int64_t userId, RequestKind kind, std::int64_t amount,
                    std::int64_t methodId, const std::string& name, const std::string& number,
                    const std::string& code) {
  const std::string now = IsoNow();
  Statement s(db,
              "INSERT INTO wallet_requests (user_id, kind, amount, method_id, account_name, "
              "account_number, transaction_code, created_at, updated_at) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  s.Bind(1, userId).Bind(2, std::string(KindName(kind))).Bind(3, amount).Bind(4, methodId);
  s.Bind(5, name).Bind(6, number).Bind(7, code).Bind(8, now).Bind(9, now);
  s.Step();
  if (s.constraintFailed) throw std::runtime_error("wallet request insert refused");
  return sql::LastInsertId(db);
}

}  // namespace

const std::vector<PaymentMethod>& DepositMethods() {
  static const std::vector<PaymentMethod> methods = {
      {1, "KBZ Pay", "kbzpay.png", "09 400 123 456", "U Aung Min", "MOBILE_WALLET"},
      {2, "Wave Money", "wavemoney.png", "09 780 555 010", "Daw Hnin Si", "MOBILE_WALLET"},
      {3, "AYA Bank", "ayabank.png", "0123 4567 8901", "U Kyaw Zin", "BANK"},
  };
  return methods;
}

const std::vector<PaymentMethod>& WithdrawMethods() {
  static const std::vector<PaymentMethod> methods = {
      {11, "KBZ Pay", "kbzpay.png", "", "", "MOBILE_WALLET"},
      {12, "Wave Money", "wavemoney.png", "", "", "MOBILE_WALLET"},
      {13, "AYA Bank", "ayabank.png", "", "", "BANK"},
  };
  return methods;
}

const PaymentMethod* FindMethod(const std::vector<PaymentMethod>& methods, std::int64_t id) {
  for (const PaymentMethod& m : methods)
    if (m.id == id) return &m;
  return nullptr;
}

const char* KindName(RequestKind kind) {
  return kind == RequestKind::Withdraw ? "WITHDRAW" : "DEPOSIT";
}

const char* StatusName(RequestStatus status) {
  switch (status) {
    case RequestStatus::Approved:
      return "APPROVED";
    case RequestStatus::Rejected:
      return "REJECTED";
    case RequestStatus::Pending:
      break;
  }
  return "PENDING";
}

WalletStore::WalletStore(Store& store) : store_(store) {
  store_.WithDatabase([](sqlite3* db) { sql::Exec(db, kWalletSchema); });
}

WalletResult WalletStore::AddDeposit(std::int64_t userId, std::int64_t amount,
                                     std::int64_t methodId, const std::string& accountName,
                                     const std::string& accountNumber,
                                     const std::string& transactionCode) {
  return store_.WithDatabase([&](sqlite3* db) {
    WalletResult result;
    sql::Transaction tx(db);
    auto balances = ReadBalances(db, userId);
    if (!balances) {
      result.outcome = WalletOutcome::UnknownUser;
      return result;
    }
    std::int64_t id = Insert(db, userId, RequestKind::Deposit, amount, methodId, accountName,
                             accountNumber, transactionCode);
    result.request = LoadRequest(db, id);
    result.balances = *balances;
    tx.Commit();
    result.outcome = WalletOutcome::Done;
    return result;
  });
}

WalletResult WalletStore::AddWithdrawal(std::int64_t userId, std::int64_t amount,
                                        std::int64_t methodId, const std::string& accountName,
                                        const std::string& accountNumber) {
  return store_.WithDatabase([&](sqlite3* db) {
    WalletResult result;
    sql::Transaction tx(db);
    if (!ReadBalances(db, userId)) {
      result.outcome = WalletOutcome::UnknownUser;
      return result;
    }
    Statement take(db, "UPDATE users SET amount = amount - ?1 WHERE id = ?2 AND amount >= ?1");
    take.Bind(1, amount).Bind(2, userId);
    take.Step();
    if (take.constraintFailed || sql::Changes(db) != 1) {
      result.outcome = WalletOutcome::Short;
      return result;
    }
    std::int64_t id =
        Insert(db, userId, RequestKind::Withdraw, amount, methodId, accountName, accountNumber, "");
    result.request = LoadRequest(db, id);
    result.balances = *ReadBalances(db, userId);
    tx.Commit();
    result.outcome = WalletOutcome::Done;
    return result;
  });
}

WalletResult WalletStore::Decide(std::int64_t userId, std::int64_t requestId, RequestKind kind,
                                 bool approve) {
  return store_.WithDatabase([&](sqlite3* db) {
    WalletResult result;
    sql::Transaction tx(db);
    std::optional<WalletRequest> request = LoadRequest(db, requestId);
    // Another player's request is as unknown as one that never existed.
    if (!request || request->userId != userId || request->kind != kind) return result;
    if (request->status != RequestStatus::Pending) {
      result.outcome = WalletOutcome::AlreadyDecided;
      result.request = request;
      return result;
    }
    Statement mark(db,
                   "UPDATE wallet_requests SET status = ?1, transaction_id = ?2, updated_at = ?3 "
                   "WHERE id = ?4 AND status = 'PENDING'");
    mark.Bind(1, std::string(approve ? "APPROVED" : "REJECTED"));
    if (approve) {
      mark.Bind(2, kTransactionBase + requestId);
    } else {
      mark.BindNull(2);
    }
    mark.Bind(3, IsoNow()).Bind(4, requestId);
    mark.Step();
    if (sql::Changes(db) != 1) {
      result.outcome = WalletOutcome::AlreadyDecided;
      return result;
    }
    // A credited deposit adds to the main balance; a refused payout gives back what it took.
    const bool credit = (kind == RequestKind::Deposit) == approve;
    if (credit) {
      Statement add(db,
                    "UPDATE users SET amount = amount + ?1 WHERE id = ?2 AND amount <= ?3 - ?1");
      add.Bind(1, request->amount).Bind(2, userId).Bind(3, kMaxMoney);
      add.Step();
      if (add.constraintFailed) return result;
      if (sql::Changes(db) != 1) {
        result.outcome = WalletOutcome::PassesLimit;
        return result;
      }
    }
    result.request = LoadRequest(db, requestId);
    result.balances = *ReadBalances(db, userId);
    tx.Commit();
    result.outcome = WalletOutcome::Done;
    return result;
  });
}

std::vector<WalletRequest> WalletStore::Requests(std::int64_t userId,
                                                 std::optional<RequestKind> kind) {
  return store_.WithDatabase([&](sqlite3* db) {
    std::vector<WalletRequest> out;
    std::string text = std::string("SELECT ") + kColumns +
                       " FROM wallet_requests WHERE user_id = ?1 AND (?2 = '' OR kind = ?2) "
                       "ORDER BY id DESC";
    Statement s(db, text.c_str());
    s.Bind(1, userId).Bind(2, std::string(kind ? KindName(*kind) : ""));
    while (s.Step()) out.push_back(ReadRequest(s));
    return out;
  });
}

WalletOutcome WalletStore::Transfer(std::int64_t userId, Asset asset, Direction direction,
                                    std::int64_t amount) {
  // Column names come from this fixed table, never from the request. Each read gives the source
  // side, then the destination side.
  struct Move {
    const char* read;
    const char* move;
  };
  static constexpr Move kMoves[2][2] = {
      {{"SELECT amount, bank FROM users WHERE id = ?",
        "UPDATE users SET amount = amount - ?1, bank = bank + ?1 WHERE id = ?2"},
       {"SELECT bank, amount FROM users WHERE id = ?",
        "UPDATE users SET bank = bank - ?1, amount = amount + ?1 WHERE id = ?2"}},
      {{"SELECT gold, bank_gold FROM users WHERE id = ?",
        "UPDATE users SET gold = gold - ?1, bank_gold = bank_gold + ?1 WHERE id = ?2"},
       {"SELECT bank_gold, gold FROM users WHERE id = ?",
        "UPDATE users SET bank_gold = bank_gold - ?1, gold = gold + ?1 WHERE id = ?2"}},
  };
  const Move& chosen = kMoves[asset == Asset::Gold][direction == Direction::FromBank];
  return store_.WithDatabase([&](sqlite3* db) {
    sql::Transaction tx(db);
    std::int64_t source = 0, destination = 0;
    {
      Statement read(db, chosen.read);
      read.Bind(1, userId);
      if (!read.Step()) return WalletOutcome::UnknownUser;
      source = read.Int(0);
      destination = read.Int(1);
    }
    if (amount <= 0 || source < amount) return WalletOutcome::Short;
    if (amount > kMaxMoney || destination > kMaxMoney - amount) return WalletOutcome::PassesLimit;
    Statement move(db, chosen.move);
    move.Bind(1, amount).Bind(2, userId);
    move.Step();
    if (move.constraintFailed || sql::Changes(db) != 1) return WalletOutcome::Short;
    Statement record(db,
                     "INSERT INTO wallet_transfers (user_id, asset, direction, amount, created_at) "
                     "VALUES (?, ?, ?, ?, ?)");
    record.Bind(1, userId).Bind(2, std::string(asset == Asset::Gold ? "GOLD" : "MONEY"));
    record.Bind(3, std::string(direction == Direction::ToBank ? "TO_BANK" : "FROM_BANK"));
    record.Bind(4, amount).Bind(5, IsoNow());
    record.Step();
    if (record.constraintFailed) return WalletOutcome::Short;
    tx.Commit();
    return WalletOutcome::Done;
  });
}

}  // namespace sandbox
