// Arbitrary bytes into the record reader: it may refuse them with JsonError, nothing else.
// Whatever it accepts must write out and read back to the same text. The fast reader must
// accept exactly the same texts, give the same record and fail at the same member path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_record.h"

namespace {

struct Match {
  int count = 0;
  int rowCount = 0;
};
CASINO_JSON_RECORD(Match, count, rowCount)

struct FreeGrid {
  int unique = 0;
  std::vector<std::vector<int>> grid;
  float payout = 0;
  std::map<std::string, Match> SymbolMatches;
  std::vector<int> multiplierNumbers;
};
CASINO_JSON_RECORD(FreeGrid, unique, grid, payout, SymbolMatches, multiplierNumbers)

struct Wallet {
  std::string userId;
  double amount = 0;
  std::optional<double> gold;
};
CASINO_JSON_RECORD(Wallet, userId, amount, gold)

struct Spin {
  std::vector<std::vector<int>> grid;
  float payout = 0;
  int freeGames = 0;
  bool injected = false;
  std::vector<FreeGrid> freeGrids;
  std::map<std::string, Match> symbolMatches;
  Wallet userData;
  std::optional<std::int64_t> jackpot;
  platform::IntOrString id;
  platform::JsonValue extra;
};
CASINO_JSON_RECORD(Spin, grid, payout, freeGames, injected, freeGrids, symbolMatches, userData,
                   jackpot, id, extra)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> fastWritten;
  std::string fastPath;
  try {
    fastWritten = platform::ToJson(platform::FromJsonFast<Spin>(text));
  } catch (const platform::JsonError& e) {
    fastPath = e.path();
  }
  Spin spin;
  try {
    spin = platform::FromJson<Spin>(text);
  } catch (const platform::JsonError& e) {
    if (fastWritten || fastPath != e.path()) std::abort();
    return 0;
  }
  std::string written = platform::ToJson(spin);
  if (!fastWritten || *fastWritten != written) std::abort();
  if (platform::ToJson(platform::FromJson<Spin>(written)) != written) std::abort();
  return 0;
}
