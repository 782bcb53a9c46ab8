#pragma once
// Records of the start screen's endpoints: login, registration and the contact and version
// information (the lobby reads the last one too). Members are named as the JSON keys.
#include <optional>
#include <string>
#include <vector>

#include "lobby/api_res.h"
#include "platform/json/json_record.h"

namespace lobby {

struct LoginRequest {
  std::string username;
  std::string password;
};
CASINO_JSON_RECORD(LoginRequest, username, password)

// The login answer is the bare token record, without the usual envelope.
struct LoginRes {
  std::string token;
  std::string tokenExpiredAt;
  std::string refreshToken;
  std::string refreshTokenExpiredAt;
};
CASINO_JSON_RECORD(LoginRes, token, tokenExpiredAt, refreshToken, refreshTokenExpiredAt)

struct RegisterRequest {
  std::string username;
  std::string password;
  std::string confirmPassword;
};
CASINO_JSON_RECORD(RegisterRequest, username, password, confirmPassword)

// Registration answers with the login's token record inside the usual envelope.
using RegisterData = LoginRes;

using RegisterRes = ApiRes<RegisterData>;
CASINO_JSON_RECORD(RegisterRes, timestamp, errorCode, data, message)

struct Contact {
  std::string name;
  std::string content;
  std::string imgUrl;
};
CASINO_JSON_RECORD(Contact, name, content, imgUrl)

struct VersionSetting {
  std::optional<std::int32_t> version;
  std::optional<std::string> createdAt;
  std::optional<std::string> updatedAt;
  std::string createdBy;
  std::string updatedBy;
  std::optional<std::int64_t> id;
  std::string title;
  std::string description;
  std::string forgotPasswordUrl;
  std::string versionCode;
  std::string versionName;
  std::optional<bool> forceUpdate;
};
CASINO_JSON_RECORD(VersionSetting, version, createdAt, updatedAt, createdBy, updatedBy, id, title,
                   description, forgotPasswordUrl, versionCode, versionName, forceUpdate)

struct AllInfoData {
  std::vector<std::string> bannerImages;
  std::string announcement;
  std::string termsAndConditions;
  std::vector<std::string> promotionImages;
  std::vector<Contact> contacts;
  std::optional<VersionSetting> versionSetting;
};
CASINO_JSON_RECORD(AllInfoData, bannerImages, announcement, termsAndConditions, promotionImages,
                   contacts, versionSetting)

using AllinfoRes = ApiRes<AllInfoData>;
CASINO_JSON_RECORD(AllinfoRes, timestamp, errorCode, data, message)

}  // namespace lobby
