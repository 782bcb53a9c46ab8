/*
 * Declares the plain value types that carry the lobby's JSON and holds no logic. A payload struct
 * is registered with CASINO_JSON_RECORD, then usually wrapped as the data of an ApiRes alias that
 * gets a registration of its own; the bonus check spells its wrapper out because its data is a
 * list. Nested types are registered before the types that contain them. Login::GetGames shows the
 * use: it parses a GetSlotGameRes, checks that data is there and passes each GetSlotContent to
 * BuildGameTile.
 */
#pragma once
// Records of the lobby's endpoints: guest generation, the user record, VIP progress, the bonus
// check and claim, and the games list. Members are named as the JSON keys.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lobby/api_res.h"
#include "platform/json/json_record.h"

namespace lobby {

struct GeneratedUserRequest {
  std::string marketingAgentCode;
};
CASINO_JSON_RECORD(GeneratedUserRequest, marketingAgentCode)

struct GeneratedUserData {
  std::string token;
  // Held as a JsonValue, so the record does not commit to a string, a number or null, while token
  // has to be text.
  platform::JsonValue tokenExpiredAt;
  platform::JsonValue refreshToken;
  platform::JsonValue refreshTokenExpiredAt;
};
CASINO_JSON_RECORD(GeneratedUserData, token, tokenExpiredAt, refreshToken, refreshTokenExpiredAt)

using GeneratedUserRes = ApiRes<GeneratedUserData>;
CASINO_JSON_RECORD(GeneratedUserRes, timestamp, errorCode, data, message)

struct UserData {
  std::string id;
  std::string fullName;
  std::string username;
  std::string status;
  std::string role;
  // The amounts start at 0, so a reader cannot tell a value that was never set from a real zero.
  double amount = 0;
  double bank = 0;
  double gold = 0;
  double bankGold = 0;
  double totalBetAmount = 0;
  double totalPrizeAmount = 0;
  double totalClaimedBonus = 0;
  platform::JsonValue longLiveToken;
  std::string agentId;
  std::int32_t selectedProfile = 0;
};
CASINO_JSON_RECORD(UserData, id, fullName, username, status, role, amount, bank, gold, bankGold,
                   totalBetAmount, totalPrizeAmount, totalClaimedBonus, longLiveToken, agentId,
                   selectedProfile)

using UserRes = ApiRes<UserData>;
CASINO_JSON_RECORD(UserRes, timestamp, errorCode, data, message)

struct VipLevel {
  std::int32_t id = 0;
  std::string name;
  // Whole numbers here, while VipProgress holds its totals as double. Comparing the two converts
  // to double, which is exact for whole numbers up to 2^53.
  std::int64_t minimumDepositAmount = 0;
  std::int64_t points = 0;
  double dailyBonusPercentage = 0;
  double weeklyBonusPercentage = 0;
};
CASINO_JSON_RECORD(VipLevel, id, name, minimumDepositAmount, points, dailyBonusPercentage,
                   weeklyBonusPercentage)

struct VipProgress {
  std::int32_t currentVipLevelId = 0;
  std::int32_t nextVipLevelId = 0;
  double totalDepositAmount = 0;
  double points = 0;
};
CASINO_JSON_RECORD(VipProgress, currentVipLevelId, nextVipLevelId, totalDepositAmount, points)

struct VipLeveldata {
  std::vector<VipLevel> vipLevels;
  // May be absent while vipLevels is filled, so test it before use.
  std::optional<VipProgress> progress;
};
CASINO_JSON_RECORD(VipLeveldata, vipLevels, progress)

using VipLevelRes = ApiRes<VipLeveldata>;
CASINO_JSON_RECORD(VipLevelRes, timestamp, errorCode, data, message)

struct BonusData {
  std::int64_t id = 0;
  double lossAmount = 0;
  double bonusPercentage = 0;
  double bonusAmount = 0;
  std::string bonusTransactionType;
  std::string bonusType;
};
CASINO_JSON_RECORD(BonusData, id, lossAmount, bonusPercentage, bonusAmount, bonusTransactionType,
                   bonusType)

struct BonusRes {
  std::string timestamp;
  std::string errorCode;
  // A list instead of the optional data of ApiRes: having no bonus shows as an empty list, and
  // there is no presence to test.
  std::vector<BonusData> data;
  std::string message;
};
CASINO_JSON_RECORD(BonusRes, timestamp, errorCode, data, message)

struct ClaimBonusData {
  bool claimedBonus = false;
  double bonusAmount = 0;
};
CASINO_JSON_RECORD(ClaimBonusData, claimedBonus, bonusAmount)

using ClaimBonusRes = ApiRes<ClaimBonusData>;
CASINO_JSON_RECORD(ClaimBonusRes, timestamp, errorCode, data, message)

struct GetSlotContent {
  std::string id;
  std::string gameCode;
  std::string gameName;
  std::string gameType;
  std::string ownGameType;
  std::string url;
  std::string imageUrl;
  std::int64_t productId = 0;
  std::int32_t productCode = 0;
  std::string supportCurrency;
  std::string status;
  bool isWebView = false;
  // For these three addresses an empty string means no picture: BuildGameTile then starts no load
  // and the template's own image stays.
  std::string jackpotLogoImageUrl;
  std::string jackpotBarBigImageUrl;
  std::string jackpotBarSmallImageUrl;
  // Optional so that a missing amount differs from 0; the tile builder attaches a counter only
  // where the value is present.
  std::optional<std::int64_t> jackpotBarBigTextAmount;
  std::optional<std::int64_t> jackpotBarSmallTextAmount;
  // BuildGameTile does not read this or roomChance itself; it passes the whole entry to
  // CounterStepOf and RoomChanceOf.
  std::optional<double> amountIncreaseTimer;
  std::optional<double> roomChance;
  std::int32_t sort = 0;
  std::string gameProvider;
};
CASINO_JSON_RECORD(GetSlotContent, id, gameCode, gameName, gameType, ownGameType, url, imageUrl,
                   productId, productCode, supportCurrency, status, isWebView, jackpotLogoImageUrl,
                   jackpotBarBigImageUrl, jackpotBarSmallImageUrl, jackpotBarBigTextAmount,
                   jackpotBarSmallTextAmount, amountIncreaseTimer, roomChance, sort, gameProvider)

struct GetSlotGameData {
  // Holds the entries of one page. GetGames walks this list alone and does not use page, size or
  // totalElements.
  std::vector<GetSlotContent> content;
  std::int32_t page = 0;
  std::int32_t size = 0;
  std::int64_t totalElements = 0;
};
CASINO_JSON_RECORD(GetSlotGameData, content, page, size, totalElements)

using GetSlotGameRes = ApiRes<GetSlotGameData>;
CASINO_JSON_RECORD(GetSlotGameRes, timestamp, errorCode, data, message)

}  // namespace lobby
