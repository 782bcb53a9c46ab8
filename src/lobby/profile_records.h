#pragma once
// Records of the profile dialogs' endpoints: the picture index, the full name and the binding
// of a guest account. Members are named as the JSON keys.
#include <cstdint>
#include <string>

#include "lobby/api_res.h"
#include "platform/json/json_record.h"

namespace lobby {

struct UploadProfile {
  std::int32_t profile = 0;
};
CASINO_JSON_RECORD(UploadProfile, profile)

// The user after the picture update; it carries `longLiveToken`, so the answer is never logged.
struct UploadProfileData {
  std::string id;
  std::string fullName;
  std::string username;
  std::string status;
  std::string role;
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
CASINO_JSON_RECORD(UploadProfileData, id, fullName, username, status, role, amount, bank, gold,
                   bankGold, totalBetAmount, totalPrizeAmount, totalClaimedBonus, longLiveToken,
                   agentId, selectedProfile)

using UploadProfileRes = ApiRes<UploadProfileData>;
CASINO_JSON_RECORD(UploadProfileRes, timestamp, errorCode, data, message)

struct NameChange {
  std::string fullName;
};
CASINO_JSON_RECORD(NameChange, fullName)

struct BindAccountPut {
  std::string username;
  std::string password;
  std::string confirmPassword;
};
CASINO_JSON_RECORD(BindAccountPut, username, password, confirmPassword)

struct BindAccountRes {
  std::string timestamp;
  std::string errorCode;
  platform::JsonValue data;
  std::string message;
};
CASINO_JSON_RECORD(BindAccountRes, timestamp, errorCode, data, message)

}  // namespace lobby
