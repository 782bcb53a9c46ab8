#include "sandbox/vip_store.h"

#include <sqlite3.h>

#include <stdexcept>

#include "sandbox/sql.h"

namespace sandbox {
namespace {

constexpr const char* kVipSchema = R"sql(
CREATE TABLE IF NOT EXISTS vip_progress (
  user_id INTEGER PRIMARY KEY REFERENCES users(id),
  points REAL NOT NULL DEFAULT 0 CHECK (points >= 0),
  total_deposit REAL NOT NULL DEFAULT 0 CHECK (total_deposit >= 0)
);
CREATE TABLE IF NOT EXISTS bonuses (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  bonus_type TEXT NOT NULL CHECK (bonus_type IN ('DAILY', 'WEEKLY')),
  loss_amount REAL NOT NULL,
  bonus_percentage REAL NOT NULL,
  bonus_amount INTEGER NOT NULL CHECK (bonus_amount >= 0),
  claimed INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  claimed_at TEXT
);
)sql";

using Query = sql::Statement;
using sql::Exec;
using sql::Transaction;

bool UserExists(sqlite3* db, std::int64_t userId) {
  Query q(db, "SELECT 1 FROM users WHERE id = ?");
  q.Bind(1, userId);
  return q.Step();
}

BonusRow ReadBonus(Query& q) {
  BonusRow b;
  b.id = q.Int(0);
  b.userId = q.Int(1);
  b.bonusType = q.Text(2);
  b.lossAmount = q.Real(3);
  b.bonusPercentage = q.Real(4);
  b.bonusAmount = q.Int(5);
  return b;
}

constexpr const char* kBonusColumns =
    "id, user_id, bonus_type, loss_amount, bonus_percentage, bonus_amount";

}  // namespace

const std::vector<VipLevelRow>& VipLevels() {
  static const std::vector<VipLevelRow> levels = {
      {1, "VIP 1", 10000, 100, 1.0, 3.0},     {2, "VIP 2", 50000, 500, 1.5, 4.0},
      {3, "VIP 3", 200000, 2000, 2.0, 5.0},   {4, "VIP 4", 500000, 5000, 2.5, 6.0},
      {5, "VIP 5", 1000000, 10000, 3.0, 7.0}, {6, "VIP 6", 2000000, 20000, 4.0, 8.0},
  };
  return levels;
}

VipProgressRow ProgressFor(double points, double totalDepositAmount) {
  VipProgressRow p;
  p.points = points;
  p.totalDepositAmount = totalDepositAmount;
  for (const VipLevelRow& level : VipLevels()) {
    if (points >= static_cast<double>(level.points)) p.currentVipLevelId = level.id;
  }
  const int top = VipLevels().back().id;
  p.nextVipLevelId = p.currentVipLevelId < top ? p.currentVipLevelId + 1 : top;
  return p;
}

VipStore::VipStore(Store& store) : store_(store) {
  store_.WithDatabase([](sqlite3* db) { Exec(db, kVipSchema); });
}

VipProgressRow VipStore::Progress(std::int64_t userId) {
  return store_.WithDatabase([&](sqlite3* db) {
    Query q(db, "SELECT points, total_deposit FROM vip_progress WHERE user_id = ?");
    q.Bind(1, userId);
    if (!q.Step()) return ProgressFor(0, 0);
    return ProgressFor(q.Real(0), q.Real(1));
  });
}

bool VipStore::SetProgress(std::int64_t userId, double points, double totalDepositAmount) {
  if (!(points >= 0) || !(totalDepositAmount >= 0)) return false;
  return store_.WithDatabase([&](sqlite3* db) {
    if (!UserExists(db, userId)) return false;
    Query q(db,
            "INSERT INTO vip_progress (user_id, points, total_deposit) VALUES (?1, ?2, ?3) "
            "ON CONFLICT(user_id) DO UPDATE SET points = ?2, total_deposit = ?3");
    q.Bind(1, userId).Bind(2, points).Bind(3, totalDepositAmount);
    q.Step();
    return sqlite3_changes(db) == 1;
  });
}

std::vector<BonusRow> VipStore::OpenBonuses(std::int64_t userId) {
  return store_.WithDatabase([&](sqlite3* db) {
    Query q(db, (std::string("SELECT ") + kBonusColumns +
                 " FROM bonuses WHERE user_id = ? AND claimed = 0 ORDER BY id")
                    .c_str());
    q.Bind(1, userId);
    std::vector<BonusRow> out;
    while (q.Step()) out.push_back(ReadBonus(q));
    return out;
  });
}

std::optional<BonusRow> VipStore::Grant(std::int64_t userId, const std::string& bonusType,
                                        double lossAmount, double bonusPercentage,
                                        std::int64_t bonusAmount) {
  if ((bonusType != "DAILY" && bonusType != "WEEKLY") || bonusAmount < 0) return std::nullopt;
  return store_.WithDatabase([&](sqlite3* db) -> std::optional<BonusRow> {
    Transaction tx(db);
    if (!UserExists(db, userId)) return std::nullopt;
    Query open(db, "SELECT 1 FROM bonuses WHERE user_id = ? AND bonus_type = ? AND claimed = 0");
    open.Bind(1, userId).Bind(2, bonusType);
    if (open.Step()) return std::nullopt;
    Query insert(db,
                 "INSERT INTO bonuses (user_id, bonus_type, loss_amount, bonus_percentage, "
                 "bonus_amount, created_at) VALUES (?, ?, ?, ?, ?, ?)");
    insert.Bind(1, userId).Bind(2, bonusType).Bind(3, lossAmount).Bind(4, bonusPercentage);
    insert.Bind(5, bonusAmount).Bind(6, IsoNow());
    insert.Step();
    if (sqlite3_changes(db) != 1) return std::nullopt;
    BonusRow row{
        sqlite3_last_insert_rowid(db), userId, bonusType, lossAmount, bonusPercentage, bonusAmount};
    tx.Commit();
    return row;
  });
}

void VipStore::OpenWelcomeBonus(std::int64_t userId, std::int64_t amount) {
  if (amount <= 0) return;
  store_.WithDatabase([&](sqlite3* db) {
    Transaction tx(db);
    Query any(db, "SELECT 1 FROM bonuses WHERE user_id = ?");
    any.Bind(1, userId);
    if (any.Step() || !UserExists(db, userId)) return;
    Query insert(db,
                 "INSERT INTO bonuses (user_id, bonus_type, loss_amount, bonus_percentage, "
                 "bonus_amount, created_at) VALUES (?, 'DAILY', 0, 0, ?, ?)");
    insert.Bind(1, userId).Bind(2, amount).Bind(3, IsoNow());
    insert.Step();
    tx.Commit();
  });
}

ClaimResult VipStore::Claim(std::int64_t userId, std::int64_t bonusId) {
  return store_.WithDatabase([&](sqlite3* db) {
    ClaimResult result;
    Transaction tx(db);
    Query find(db, "SELECT bonus_amount, claimed FROM bonuses WHERE id = ? AND user_id = ?");
    find.Bind(1, bonusId).Bind(2, userId);
    // Another player's bonus is as unknown to this one as a bonus that never existed.
    if (!find.Step()) return result;
    const std::int64_t amount = find.Int(0);
    if (find.Int(1) != 0) {
      result.outcome = ClaimOutcome::AlreadyClaimed;
      return result;
    }
    Query mark(db, "UPDATE bonuses SET claimed = 1, claimed_at = ? WHERE id = ? AND claimed = 0");
    mark.Bind(1, IsoNow()).Bind(2, bonusId);
    mark.Step();
    if (sqlite3_changes(db) != 1) {
      result.outcome = ClaimOutcome::AlreadyClaimed;
      return result;
    }
    Query credit(db,
                 "UPDATE users SET amount = amount + ?1, total_claimed_bonus = "
                 "total_claimed_bonus + ?1 WHERE id = ?2");
    credit.Bind(1, amount).Bind(2, userId);
    credit.Step();
    if (sqlite3_changes(db) != 1) return result;
    Query balances(db, "SELECT amount, gold FROM users WHERE id = ?");
    balances.Bind(1, userId);
    if (!balances.Step()) return result;
    result.balances = {balances.Int(0), balances.Int(1)};
    tx.Commit();
    result.outcome = ClaimOutcome::Claimed;
    result.bonusAmount = amount;
    return result;
  });
}

}  // namespace sandbox
