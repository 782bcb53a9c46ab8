#pragma once
// VIP progress and the daily and weekly bonuses, kept in the sandbox database beside the users.
// A claim marks the bonus and credits the main balance in one transaction, so a bonus can be
// credited once only, whatever the number of claims racing for it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/store.h"

namespace sandbox {

struct VipLevelRow {
  int id = 0;
  std::string name;
  std::int64_t minimumDepositAmount = 0;
  std::int64_t points = 0;  // points needed to reach the level
  double dailyBonusPercentage = 0;
  double weeklyBonusPercentage = 0;
};

// The operator's level table, lowest first (ids 1 to 6).
const std::vector<VipLevelRow>& VipLevels();

struct VipProgressRow {
  int currentVipLevelId = 0;  // 0 = no level yet
  int nextVipLevelId = 1;     // at the top level this is the top level again
  double totalDepositAmount = 0;
  double points = 0;
};

// The level reached with these points (0 below the first level) and the one after it.
VipProgressRow ProgressFor(double points, double totalDepositAmount);

struct BonusRow {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::string bonusType;  // "DAILY" or "WEEKLY"
  double lossAmount = 0;
  double bonusPercentage = 0;
  std::int64_t bonusAmount = 0;
};

enum class ClaimOutcome { Claimed, AlreadyClaimed, NotFound };

struct ClaimResult {
  ClaimOutcome outcome = ClaimOutcome::NotFound;
  std::int64_t bonusAmount = 0;
  Balances balances;  // after the credit
};

class VipStore {
 public:
  // Creates the tables when they are missing.
  explicit VipStore(Store& store);

  VipProgressRow Progress(std::int64_t userId);
  // False for an unknown user.
  bool SetProgress(std::int64_t userId, double points, double totalDepositAmount);

  // The user's bonuses open for claiming, oldest first.
  std::vector<BonusRow> OpenBonuses(std::int64_t userId);
  // Opens a bonus of the type for the user. Nothing when the user is unknown or one of that
  // type is already open (the player claims it first).
  std::optional<BonusRow> Grant(std::int64_t userId, const std::string& bonusType,
                                double lossAmount, double bonusPercentage,
                                std::int64_t bonusAmount);
  ClaimResult Claim(std::int64_t userId, std::int64_t bonusId);
  // Opens a daily bonus of `amount` for a player who has never had a bonus.
  void OpenWelcomeBonus(std::int64_t userId, std::int64_t amount);

 private:
  Store& store_;
};

}  // namespace sandbox
