#pragma once
// Records of the profile dialogs' endpoints: the picture index, the full name and the binding
// of a guest account. Members are named as the JSON keys.
#include <cstdint>
#include <string>

#include "lobby/api_res.h"
#include "lobby/lobby_records.h"
#include "platform/json/json_record.h"

namespace lobby {

struct UploadProfile {
  std::int32_t profile = 0;
};
CASINO_JSON_RECORD(UploadProfile, profile)

// The picture update answers the user record after the update (only `selectedProfile` is
// used); it carries `longLiveToken`, so the answer is never logged.
using UploadProfileData = UserData;
using UploadProfileRes = UserRes;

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
