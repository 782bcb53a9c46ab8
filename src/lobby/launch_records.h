#pragma once
// Records of the provider-game launch ("user/operators/launch-game").
#include <cstdint>
#include <string>

#include "platform/json/json_record.h"

namespace lobby {

struct LauchGameReq {
  std::string gameCode;
  std::string gameType;
  std::int32_t productCode = 0;
  std::string platform;  // always "WEB"
  std::string provider;
};
CASINO_JSON_RECORD(LauchGameReq, gameCode, gameType, productCode, platform, provider)

// `data` is the game's address, or for product code 1007 a whole HTML page.
struct LauchGameRes {
  std::string data;
  std::string timestamp;
  std::string errorCode;
  std::string message;
};
CASINO_JSON_RECORD(LauchGameRes, data, timestamp, errorCode, message)

}  // namespace lobby
