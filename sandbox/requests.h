#pragma once
// Reading the records that players and the admin send. Every reader checks types and sizes and
// answers an error text instead of throwing, so a bad body can only ever become a 4xx.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sandbox/slot_engine.h"
#include "sandbox/store.h"

namespace sandbox::requests {

template <typename T>
struct Parsed {
  std::optional<T> value;
  std::string error;  // set when value is empty
  explicit operator bool() const { return value.has_value(); }
};

// A JSON object, or the reason it is not one.
Parsed<nlohmann::json> ParseObject(std::string_view body);

struct LoginRequest {
  std::string username;
  std::string password;
};
Parsed<LoginRequest> ReadLogin(const nlohmann::json& body);

// Either a named account (username set) or a guest account (marketingAgentCode only).
struct RegisterRequest {
  bool guest = false;
  std::string username;
  std::string password;
  std::string confirmPassword;
  std::string marketingAgentCode;
};
Parsed<RegisterRequest> ReadRegister(const nlohmann::json& body);

struct AosGameRequest {
  std::string gameCode;
  std::string gameType;
  std::int64_t productCode = 0;
  std::string platform;
};
Parsed<AosGameRequest> ReadAosGame(const nlohmann::json& body);

struct SpinRequest {
  std::string userId;
  std::int64_t bet = 0;
  BalanceType type = BalanceType::Main;
};
Parsed<SpinRequest> ReadSpin(const nlohmann::json& body);

struct ChatPayload {
  std::string message;
  std::string type;
};
Parsed<ChatPayload> ReadChat(const nlohmann::json& body);

// A grid as the wire carries it: five reels of four 1-based symbol numbers.
Parsed<Grid> ReadGrid(const nlohmann::json& value);

// What the admin can force for one coming spin of a user.
struct ScriptedFreeGame {
  Grid grid{};
  std::vector<int> multipliers;  // per wild in cell order; missing ones are drawn
};
struct SpinScript {
  std::optional<Grid> grid;
  std::optional<nlohmann::json> symbolMatches;  // sent as given instead of the computed ones
  std::optional<int> freeGames;                 // random free games of this count
  std::optional<std::vector<ScriptedFreeGame>> freeGrids;
  int delayMs = 0;
  std::optional<nlohmann::json> notice;  // an error notice sent instead of a result
  bool silent = false;                   // no answer at all
  std::optional<double> winMultiple;     // the spin's payout forced to this many bets
  std::optional<Balances> pushBefore;    // balance set and pushed before the spin is booked
};
Parsed<SpinScript> ReadSpinScript(const nlohmann::json& value);

// Small typed member readers shared by the admin records.
std::optional<std::string> StringMember(const nlohmann::json& object, const char* key);
std::optional<std::int64_t> IntegerMember(const nlohmann::json& object, const char* key);

}  // namespace sandbox::requests
