#include "sandbox/slot_engine.h"

#include <algorithm>

namespace sandbox {
namespace {

// Cells per symbol on each strip (index order: nine, ten, J, Q, K, A, deer, zebra, elephant,
// lion, buffalo, wild, scatter). Wilds sit on the middle three reels only, so every win starts
// with a real symbol on the first reel.
constexpr std::array<std::array<int, kSymbolCount>, kReels> kStripCounts = {{
    {9, 9, 9, 9, 7, 7, 5, 5, 4, 4, 3, 0, 2},
    {10, 10, 9, 9, 7, 7, 5, 5, 4, 4, 3, 2, 2},
    {9, 9, 9, 9, 7, 7, 5, 5, 4, 4, 3, 3, 2},
    {10, 10, 9, 9, 7, 7, 5, 5, 4, 4, 3, 2, 2},
    {9, 9, 9, 9, 7, 7, 5, 5, 4, 4, 3, 0, 2},
}};

// Wilds and scatters are spread evenly so that a four-cell window never holds two of a kind
// (which keeps the multiplier product and the scatter count within the pay table).
std::vector<int> BuildStrip(const std::array<int, kSymbolCount>& counts, std::uint32_t seed) {
  int length = 0;
  for (int c : counts) length += c;
  std::vector<int> strip(length, -1);
  auto spread = [&](int symbol, int offset) {
    int n = counts[symbol];
    for (int i = 0; i < n; ++i) {
      int pos = (offset + i * length / n) % length;
      while (strip[pos] != -1) pos = (pos + 1) % length;
      strip[pos] = symbol;
    }
  };
  spread(kScatter, 0);
  spread(kWild, length / std::max(1, 2 * counts[kWild] + 1));
  std::vector<int> rest;
  for (int s = 0; s < kSymbolCount; ++s) {
    if (s == kWild || s == kScatter) continue;
    rest.insert(rest.end(), counts[s], s);
  }
  // A fixed Fisher-Yates on the standard engine keeps the strips identical everywhere.
  std::mt19937 shuffle(seed);
  for (std::size_t i = rest.size(); i > 1; --i) {
    std::size_t j = shuffle() % i;
    std::swap(rest[i - 1], rest[j]);
  }
  std::size_t next = 0;
  for (int& cell : strip) {
    if (cell == -1) cell = rest[next++];
  }
  return strip;
}

int Linear(int count, int at3, int at4, int at5, int step) {
  switch (count) {
    case 3: return at3;
    case 4: return at4;
    case 5: return at5;
    default: return count >= 6 && count <= 20 ? at5 + step * (count - 5) : 0;
  }
}

}  // namespace

int RateSixteenths(int symbol, int count) {
  switch (symbol) {
    case 0: case 1: return Linear(count, 1, 2, 12, 4);     // nine and ten
    case 2: case 3: return Linear(count, 1, 4, 12, 4);     // J and Q
    case 4: case 5: return Linear(count, 2, 10, 16, 4);    // K and A
    case 6: case 7: return Linear(count, 4, 16, 24, 8);    // deer and zebra
    case 8: case 9: return Linear(count, 10, 20, 30, 8);   // elephant and lion
    case kBuffalo: return Linear(count, 10, 20, 50, 16);
    default: return 0;
  }
}

int ReelFactor(int rowCount) { return rowCount == 5 ? 3 : rowCount == 4 ? 2 : 1; }

ScatterAward ScatterAwardFor(int scatters) {
  if (scatters >= 5) return {20, 20};
  if (scatters == 4) return {10, 15};
  if (scatters == 3) return {2, 8};
  return {};
}

SlotEngine::SlotEngine() {
  for (int r = 0; r < kReels; ++r) strips_[r] = BuildStrip(kStripCounts[r], 1009u + r);
}

Grid SlotEngine::Draw(Rng& rng) const {
  Grid grid{};
  for (int r = 0; r < kReels; ++r) {
    const auto& strip = strips_[r];
    std::uint32_t stop = rng.Below(static_cast<std::uint32_t>(strip.size()));
    for (int row = 0; row < kRows; ++row) grid[r][row] = strip[(stop + row) % strip.size()];
  }
  return grid;
}

Evaluation SlotEngine::Evaluate(const Grid& grid, std::int64_t bet,
                                const CellMultipliers* multipliers) const {
  Evaluation result;
  for (int symbol = 0; symbol < kWild; ++symbol) {
    int reels = 0;
    bool real = false;
    int count = 0;
    std::int64_t multiplier = 1;
    for (int r = 0; r < kReels; ++r) {
      int here = 0, best = 1;
      for (int row = 0; row < kRows; ++row) {
        int cell = grid[r][row];
        if (cell == symbol) {
          ++here;
          real = true;
        } else if (cell == kWild) {
          ++here;
          if (multipliers) best = std::max(best, (*multipliers)[r][row]);
        }
      }
      if (here == 0) break;
      ++reels;
      count += here;
      multiplier *= best;
    }
    if (reels < 3 || !real) continue;
    std::int64_t sixteenths = RateSixteenths(symbol, count) * ReelFactor(reels);
    if (sixteenths == 0) continue;
    std::int64_t payout = bet * sixteenths * multiplier / 16;
    result.wins.push_back({symbol, count, reels, payout});
    result.payout += payout;
  }
  for (const auto& reel : grid) result.scatters += static_cast<int>(std::count(reel.begin(), reel.end(), kScatter));
  ScatterAward award = ScatterAwardFor(result.scatters);
  result.scatterPayout = bet * award.rate;
  result.freeGames = award.freeGames;
  result.payout += result.scatterPayout;
  if (multipliers) {
    // The client counts a wild as winning when some win reaches its reel; it takes one
    // multiplier per such wild, in cell order.
    int reach = 0;
    for (const auto& win : result.wins) reach = std::max(reach, win.rowCount);
    for (int r = 0; r < reach; ++r) {
      for (int row = 0; row < kRows; ++row) {
        if (grid[r][row] == kWild) result.multiplierNumbers.push_back((*multipliers)[r][row]);
      }
    }
  }
  return result;
}

FreeGame SlotEngine::FreeGameOn(Rng& rng, std::int64_t bet, const Grid& grid,
                                const std::vector<int>& multipliers) const {
  FreeGame game;
  game.grid = grid;
  std::size_t next = 0;
  for (int r = 0; r < kReels; ++r) {
    for (int row = 0; row < kRows; ++row) {
      int m = 1;
      if (grid[r][row] == kWild) {
        m = next < multipliers.size() ? multipliers[next] : 2 + static_cast<int>(rng.Below(2));
        ++next;
      }
      game.multipliers[r][row] = m;
    }
  }
  game.evaluation = Evaluate(game.grid, bet, &game.multipliers);
  return game;
}

std::vector<FreeGame> SlotEngine::PlayFreeGames(Rng& rng, std::int64_t bet, int count) const {
  std::vector<FreeGame> games;
  games.reserve(count);
  for (int i = 0; i < count; ++i) {
    FreeGame game = FreeGameOn(rng, bet, Draw(rng), {});
    // Free games pay their scatters but award no further free games.
    game.evaluation.freeGames = 0;
    game.unique = i + 1;
    games.push_back(std::move(game));
  }
  return games;
}

SpinOutcome SlotEngine::Spin(Rng& rng, std::int64_t bet) const {
  SpinOutcome outcome;
  outcome.grid = Draw(rng);
  outcome.evaluation = Evaluate(outcome.grid, bet);
  outcome.freeGames = PlayFreeGames(rng, bet, outcome.evaluation.freeGames);
  for (const auto& game : outcome.freeGames) outcome.totalFreePayout += game.evaluation.payout;
  return outcome;
}

}  // namespace sandbox
