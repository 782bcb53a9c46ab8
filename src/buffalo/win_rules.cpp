/*
 * Calculates what the win display needs: tier and count-up time, amount texts, intro panel and the
 * grouping of winning cells by symbol. The free functions hold no state. SymbolWinGroups keeps a
 * vector of symbol and cell-list pairs that is searched linearly, so its order is that of first
 * insertion; Build clears it and refills it through Add.
 */
#include "buffalo/win_rules.h"

#include <algorithm>

#include "buffalo/number_text.h"
#include "buffalo/records.h"
#include "buffalo/reel_math.h"

namespace buffalo {

WinTier WinTierFor(double win, int32_t bet) {
  // With a bet of 0, even a win of 0 would pass the Mega test below.
  if (bet <= 0) return WinTier::None;
  const double b = static_cast<double>(bet);
  // Tested from the highest tier down, so the first hit is the best one. At bet 100 a win of 1010
  // gives 10100 >= 10100 and is Mega; 1009 gives 10090 and falls to Super.
  if (win * 10 >= 101 * b) return WinTier::Mega;
  if (win >= 7 * b) return WinTier::Super;
  if (win >= 5 * b) return WinTier::Big;
  return WinTier::None;
}

float CountDuration(WinTier tier) {
  switch (tier) {
    case WinTier::Big:
      return 4;
    case WinTier::Super:
      return 5;
    case WinTier::Mega:
      return 6;
    case WinTier::None:
      break;
  }
  return 0;
}

std::string WinText(double win) {
  return FormatFloat(static_cast<float>(win));
}

std::string TotalWinText(double total) {
  return FormatSum(total);
}

double TotalWinPart(double win) {
  return SingleAsDecimal(static_cast<float>(win));
}

int IntroPanelIndex(int32_t freeGameCount) {
  if (freeGameCount == 20) return 2;
  if (freeGameCount == 15) return 1;
  return 0;
}

void SymbolWinGroups::Add(int32_t symbol, int32_t cell) {
  auto it = std::find_if(groups_.begin(), groups_.end(),
                         [symbol](const Group& g) { return g.first == symbol; });
  if (it == groups_.end()) {
    groups_.push_back({symbol, {cell}});
  } else {
    it->second.push_back(cell);
  }
}

void SymbolWinGroups::Build(const Matrix& grid, const std::vector<bool>& winning,
                            int32_t visibleCount) {
  Clear();
  if (visibleCount <= 0) return;
  std::vector<int32_t> wilds;
  for (int32_t c = 0; c < static_cast<int32_t>(winning.size()); ++c) {
    if (!winning[c]) continue;
    // Cells are numbered reel by reel: with 4 visible rows, cell 6 is reel 1, row 2.
    const int32_t r = c / visibleCount, row = c % visibleCount;
    if (!grid.Contains(r, row)) continue;
    const int32_t s = grid.At(r, row);
    if (s == reel::kScatter) continue;
    if (s == reel::kWild) {
      wilds.push_back(c);
      continue;
    }
    Add(s, c);
  }
  // Wilds wait until the loop is done, since one on an early reel would miss groups that later
  // cells create. They therefore stand last in each group, not in cell order.
  if (!wilds.empty()) AddToAll(wilds);
}

void SymbolWinGroups::AddToAll(const std::vector<int32_t>& cells) {
  for (Group& group : groups_) group.second.insert(group.second.end(), cells.begin(), cells.end());
}

// The pointer leads into groups_, so a later Add, Build or Clear can invalidate it.
const std::vector<int32_t>* SymbolWinGroups::Find(int32_t symbol) const {
  for (const Group& group : groups_)
    if (group.first == symbol) return &group.second;
  return nullptr;
}

std::vector<int32_t> SymbolWinGroups::Keys() const {
  std::vector<int32_t> keys;
  keys.reserve(groups_.size());
  for (const Group& group : groups_) keys.push_back(group.first);
  return keys;
}

}  // namespace buffalo
