/*
 * Checks the server's grids and turns them into 0-based matrices, and holds small helpers for the
 * other records. ResultGrid does the strict checks and then leaves the conversion to
 * ConvertListToMatrix. ToFreeGameData takes a matrix that is already converted and does not look
 * at the grid's own cells.
 */
#include "buffalo/records.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "buffalo/reel_math.h"

namespace buffalo {

const char* BalanceTypeName(BalanceType type) {
  // Any value other than GOLD gets the main balance's name.
  return type == BalanceType::GOLD ? "GOLD" : "MAIN_BALANCE";
}

Matrix ConvertListToMatrix(const GridList& list, bool subtractOne) {
  if (list.empty()) throw std::runtime_error("grid has no inner array");
  const int reels = static_cast<int>(list.size());
  const int cells = static_cast<int>(list.front().size());
  Matrix matrix(reels, cells);
  for (int r = 0; r < reels; ++r) {
    // The first row sets the width. A shorter row would be read past its end below, so it throws;
    // the extra cells of a longer row are ignored.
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
      // Checked on the server's numbering, before the shift: 1 to 13 become 0 to 12, while a 0
      // would turn into -1.
      if (symbol < 1 || symbol > reel::kSymbolCount)
        throw std::runtime_error("grid reel " + std::to_string(r) + " has symbol " +
                                 std::to_string(symbol) + ", expected 1 to " +
                                 std::to_string(reel::kSymbolCount));
    }
  }
  return ConvertListToMatrix(list, true);
}

FreeGameData ToFreeGameData(const FreeSpinGrid& grid, Matrix matrix) {
  FreeGameData game;
  game.UniqueId = grid.unique;
  // The matrix is taken by value and moved, so a caller that moves it in avoids copying the cells.
  game.Grid = std::move(matrix);
  game.SymbolMatches = grid.SymbolMatches;
  game.Payout = grid.payout;
  game.Rate = grid.rate;
  game.multiplierNumbers = grid.multiplierNumbers;
  return game;
}

bool IsInsufficientBalance(std::string_view text) {
  constexpr std::string_view kNotice = "insufficient balance";
  // The whole text must match, so a trailing full stop fails. Equal lengths also keep the index
  // below inside kNotice.
  if (text.size() != kNotice.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != kNotice[i]) return false;
  }
  return true;
}

}  // namespace buffalo
