#pragma once
// The game server's messages, member names exactly as their JSON keys.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_record.h"

namespace buffalo {

enum class BalanceType : int32_t { MAIN_BALANCE = 0, GOLD = 1 };
const char* BalanceTypeName(BalanceType type);

struct SpinRequest {
  std::string event = "spin";
  std::string userId;
  int32_t bet = 0;
  std::string type;
};

struct SymbolMatch {
  int32_t count = 0;
  // The reels 0 .. rowCount - 1 take part in the symbol's win.
  int32_t rowCount = 0;
};

// Keyed by the 1-based symbol number as text.
using SymbolMatchMap = std::map<std::string, SymbolMatch>;
using GridList = std::vector<std::vector<int32_t>>;

struct FreeSpinGrid {
  int32_t unique = 0;
  GridList grid;
  float payout = 0;
  float rate = 0;
  SymbolMatchMap SymbolMatches;
  std::vector<int32_t> multiplierNumbers;
};

struct BuffaloUserData {
  std::string userId;
  float amount = 0;
  float gold = 0;
};

struct SpinResponse {
  int32_t unique = 0;
  GridList grid;
  float payout = 0;
  float totalFreePayout = 0;
  int32_t freeGames = 0;
  std::vector<FreeSpinGrid> freeGrids;
  bool injected = false;
  float usedPayoutAmount = 0;
  float injectedAmount = 0;
  float injectedRemain = 0;
  float totalRemain = 0;
  int32_t remainSpinCount = 0;
  SymbolMatchMap symbolMatches;
  BuffaloUserData userData;
};

struct UserDataRes {
  std::string userId;
  float gold = 0;
  float amount = 0;
};

// A reel x cell table of 0-based symbols.
class Matrix {
 public:
  Matrix() = default;
  Matrix(int reels, int cells) : reels_(reels), cells_(cells), values_(reels * cells, 0) {}
  int Reels() const { return reels_; }
  int Cells() const { return cells_; }
  bool Contains(int reel, int cell) const {
    return reel >= 0 && reel < reels_ && cell >= 0 && cell < cells_;
  }
  int At(int reel, int cell) const { return values_[reel * cells_ + cell]; }
  void Set(int reel, int cell, int value) { values_[reel * cells_ + cell] = value; }

 private:
  int reels_ = 0;
  int cells_ = 0;
  std::vector<int> values_;
};

// One queued free game, its grid already 0-based.
struct FreeGameData {
  int32_t UniqueId = 0;
  Matrix Grid;
  SymbolMatchMap SymbolMatches;
  float Payout = 0;
  float Rate = 0;
  std::vector<int32_t> multiplierNumbers;
};

// Sized from the outer length and the first inner array; throws std::runtime_error when the
// grid has no inner array or a shorter row.
Matrix ConvertListToMatrix(const GridList& list, bool subtractOne);

// A spin's or free game's grid as 0-based symbols. Only five reels of four cells with every
// symbol 1..13 fit the screen; anything else throws std::runtime_error saying what is wrong,
// since drawing it would show and pay something other than what the server decided.
Matrix ResultGrid(const GridList& list);

// The queue entry of one pre-decided free game with its grid already made 0-based (each screen
// converts it by its own rule: Buffalo checks it with ResultGrid, the cabinet clamps).
FreeGameData ToFreeGameData(const FreeSpinGrid& grid, Matrix matrix);

// Whether an error notice's text is the server's "Insufficient balance", in any letter case.
bool IsInsufficientBalance(std::string_view text);

// Room launch (credentials for the game server).
struct AosGameReq {
  std::string gameCode;
  std::string gameType;
  int32_t productCode = 0;
  std::string platform;
};

struct AosGameData {
  std::string userId;
  std::string sign;
  int64_t time = 0;
};

struct AosGameRes {
  bool success = false;
  AosGameData data;
  std::string message;
  std::string timestamp;
};

CASINO_JSON_RECORD(SpinRequest, event, userId, bet, type)
CASINO_JSON_RECORD(SymbolMatch, count, rowCount)
CASINO_JSON_RECORD(FreeSpinGrid, unique, grid, payout, rate, SymbolMatches, multiplierNumbers)
CASINO_JSON_RECORD(BuffaloUserData, userId, amount, gold)
CASINO_JSON_RECORD(SpinResponse, unique, grid, payout, totalFreePayout, freeGames, freeGrids,
                   injected, usedPayoutAmount, injectedAmount, injectedRemain, totalRemain,
                   remainSpinCount, symbolMatches, userData)
CASINO_JSON_RECORD(UserDataRes, userId, gold, amount)
CASINO_JSON_RECORD(AosGameReq, gameCode, gameType, productCode, platform)
CASINO_JSON_RECORD(AosGameData, userId, sign, time)
CASINO_JSON_RECORD(AosGameRes, success, data, message, timestamp)

}  // namespace buffalo
