#pragma once
// The small rules of win presentation and free games that need no screen: which tier a win
// reaches, the pop-up curve, which intro panel a free-game award opens, and the win groups.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace buffalo {

class Matrix;

enum class WinTier { None, Big, Super, Mega };

// Big from 5 times the bet, super from 7, mega from 10.1 (compared in tenths, so a win of
// exactly 10.1 times the bet is mega whatever the rounding of 10.1).
WinTier WinTierFor(double win, int32_t bet);

// Seconds the tier's amount counts up: 4, 5, 6 (0 for no tier).
float CountDuration(WinTier tier);

// A win as the server sent it, in single precision: 807.2 rather than 807.2000122070312. Only
// for values that arrived as single precision; totals are doubles and keep their digits.
std::string WinText(double win);

// A free-game total, summed in double precision from the single-precision wins: 16777216 + 3
// shows 16777219, where the single-precision form would round it to 16777220.
std::string TotalWinText(double total);
// A single-precision win as the decimal amount to add to a total.
double TotalWinPart(double win);

// The intro panel of a free-game award: 2 for 20 games, 1 for 15, 0 for any other count.
int IntroPanelIndex(int32_t freeGameCount);

// Per winning symbol, its winning cells; keys stay in the order they were first added.
class SymbolWinGroups {
 public:
  using Group = std::pair<int32_t, std::vector<int32_t>>;
  void Clear() { groups_.clear(); }
  bool empty() const { return groups_.empty(); }
  size_t size() const { return groups_.size(); }
  // Appends the cell to the symbol's group, creating the group the first time.
  void Add(int32_t symbol, int32_t cell);
  // Appends the cells to every group.
  void AddToAll(const std::vector<int32_t>& cells);
  // Null when the symbol has no group.
  const std::vector<int32_t>* Find(int32_t symbol) const;
  std::vector<int32_t> Keys() const;
  // Anew from a stopped grid: each winning cell joins its symbol's group, scatters join none,
  // and the winning wilds join every group (wins of wilds alone make no group). Cell c is reel
  // c / visibleCount, row c % visibleCount.
  void Build(const Matrix& grid, const std::vector<bool>& winning, int32_t visibleCount);
  const std::vector<Group>& groups() const { return groups_; }

 private:
  std::vector<Group> groups_;
};

}  // namespace buffalo
