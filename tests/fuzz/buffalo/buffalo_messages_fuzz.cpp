// Arbitrary bytes as a game-server message: classified the way the Buffalo screen does it, then
// read as each record it receives (spin result with its grids and matches, balance push, room
// launch answer), with the cabinet's totals and tier of a result. Only JSON errors and the
// grid check's error may come out.
#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "buffalo/cell_evaluation.h"
#include "buffalo/number_text.h"
#include "buffalo/records.h"
#include "cabinet/cabinet_rules.h"

namespace {

using namespace buffalo;

void UseSpin(const SpinResponse& response) {
  try {
    Matrix matrix = ResultGrid(response.grid);
    for (int reel = 0; reel < matrix.Reels(); ++reel) {
      for (int cell = 0; cell < matrix.Cells(); ++cell) {
        (void)EvaluateCell(reel, matrix.At(reel, cell), response.symbolMatches);
      }
    }
    for (const FreeSpinGrid& grid : response.freeGrids)
      (void)ToFreeGameData(grid, ResultGrid(grid.grid));
  } catch (const std::runtime_error&) {
    // A grid that is not five reels of four cells of symbols 1..13: the screen refuses it.
  }
  // The cabinet's block totals over the same result.
  (void)cabinet::TruncateToInt32(cabinet::FreeGameBlockTotal(response, true));
  (void)cabinet::TruncateToInt32(cabinet::FreeGameBlockTotal(response, false));
  (void)cabinet::WinTierFor(response.payout, 80);
  (void)FormatFloat(response.payout);
  (void)FormatNumber(response.userData.amount);
  (void)FormatThousands(response.userData.gold);
}

template <class T, class Use>
void Read(const platform::JsonValue& root, Use use) {
  try {
    use(root.get<T>());
  } catch (const platform::JsonError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)ParseNumber(text);
  platform::JsonValue root;
  try {
    root = platform::ParseJson(text);
  } catch (const platform::JsonError&) {
    return 0;
  }
  // The screen refuses anything but an object before it reads a record.
  if (!root.is_object()) return 0;
  if (auto message = root.find("message"); message != root.end()) {
    (void)IsInsufficientBalance(platform::JsonText(*message));
  }
  if (auto error = root.find("error"); error != root.end()) (void)platform::JsonText(*error);
  Read<SpinResponse>(root, UseSpin);
  Read<std::map<std::string, UserDataRes>>(root, [](const std::map<std::string, UserDataRes>& m) {
    if (auto it = m.find("data"); it != m.end()) (void)FormatNumber(it->second.amount);
  });
  Read<UserDataRes>(root, [](const UserDataRes&) {});
  Read<AosGameRes>(root, [](const AosGameRes&) {});
  Read<SpinRequest>(root, [](const SpinRequest& request) { (void)platform::ToJson(request); });
  return 0;
}
