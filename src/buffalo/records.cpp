#include "buffalo/records.h"

#include <stdexcept>
#include <string>

#include "buffalo/reel_math.h"

namespace buffalo {

const char* BalanceTypeName(BalanceType type) {
  return type == BalanceType::GOLD ? "GOLD" : "MAIN_BALANCE";
}

Matrix ConvertListToMatrix(const GridList& list, bool subtractOne) {
  if (list.empty()) throw std::runtime_error("grid has no inner array");
  const int reels = static_cast<int>(list.size());
  const int cells = static_cast<int>(list.front().size());
  Matrix matrix(reels, cells);
  for (int r = 0; r < reels; ++r) {
    if (static_cast<int>(list[r].size()) < cells)
      throw std::runtime_error("grid row " + std::to_string(r) + " has " +
                               std::to_string(list[r].size()) + " cells, expected " +
                               std::to_string(cells));
    for (int c = 0; c < cells; ++c) matrix.Set(r, c, list[r][c] - (subtractOne ? 1 : 0));
  }
  return matrix;
}

Matrix ResultGrid(const GridList& list) {
  if (list.size() != static_cast<size_t>(reel::kReelCount))
    throw std::runtime_error("grid has " + std::to_string(list.size()) + " reels, expected " +
                             std::to_string(reel::kReelCount));
  for (size_t r = 0; r < list.size(); ++r) {
    if (list[r].size() != static_cast<size_t>(reel::kVisibleCount))
      throw std::runtime_error("grid reel " + std::to_string(r) + " has " +
                               std::to_string(list[r].size()) + " cells, expected " +
                               std::to_string(reel::kVisibleCount));
    for (int32_t symbol : list[r]) {
      if (symbol < 1 || symbol > reel::kSymbolCount)
        throw std::runtime_error("grid reel " + std::to_string(r) + " has symbol " +
                                 std::to_string(symbol) + ", expected 1 to " +
                                 std::to_string(reel::kSymbolCount));
    }
  }
  return ConvertListToMatrix(list, true);
}

}  // namespace buffalo
