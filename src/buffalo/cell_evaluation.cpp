#include "buffalo/cell_evaluation.h"

#include <charconv>

#include "buffalo/reel_math.h"

namespace buffalo {

CellVerdict EvaluateCell(int reel, int symbol, const SymbolMatchMap& matches) {
  char key[16];
  auto [end, ec] = std::to_chars(key, key + sizeof key, symbol + 1);
  (void)ec;
  auto own = matches.find(std::string(key, end));
  if (own != matches.end()) return {false, reel < own->second.rowCount};
  if (symbol == reel::kWild) {
    for (const auto& [name, match] : matches) {
      if (match.count > 0 && reel < match.rowCount) return {true, true};
    }
    return {true, false};
  }
  return {false, false};
}

}  // namespace buffalo
