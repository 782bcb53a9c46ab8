#pragma once
// The game server's slot: five reels of four visible cells drawn from weighted strips, wins
// counted left to right over adjacent reels with wild substitution, scatters that award free
// games decided in full at the time of the triggering spin.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sandbox/rng.h"

namespace sandbox {

constexpr int kReels = 5;
constexpr int kRows = 4;
constexpr int kSymbolCount = 13;
// Symbol indices are 0-based here; the wire numbers them from 1.
constexpr int kBuffalo = 10;
constexpr int kWild = 11;
constexpr int kScatter = 12;

// grid[reel][row], row 0 at the top.
using Grid = std::array<std::array<int, kRows>, kReels>;
// Wild multiplier per cell (1 where the cell is not a multiplied wild).
using CellMultipliers = std::array<std::array<int, kRows>, kReels>;

struct SymbolWin {
  int symbol = 0;     // 0-based
  int count = 0;      // cells of the symbol or wild on the reels that take part
  int rowCount = 0;   // reels that take part, from the leftmost
  std::int64_t payout = 0;
};

struct Evaluation {
  std::vector<SymbolWin> wins;
  int scatters = 0;
  std::int64_t scatterPayout = 0;
  int freeGames = 0;
  std::int64_t payout = 0;  // wins plus scatter pay
  // Multipliers of the wilds that the client shows as winning, in cell order (free games only).
  std::vector<int> multiplierNumbers;
};

struct FreeGame {
  int unique = 0;
  Grid grid{};
  CellMultipliers multipliers{};
  Evaluation evaluation;
};

struct SpinOutcome {
  Grid grid{};
  Evaluation evaluation;
  std::vector<FreeGame> freeGames;
  std::int64_t totalFreePayout = 0;
};

// A strip per reel; the visible window is four consecutive positions, wrapping.
using ReelStrips = std::array<std::vector<int>, kReels>;

// Rate of `count` matching cells of `symbol`, in sixteenths of the bet, before the reel factor.
int RateSixteenths(int symbol, int count);
// 1 for three reels, 2 for four, 3 for five.
int ReelFactor(int rowCount);
// Scatter pay (in whole bets) and free games for a scatter count; both 0 below three.
struct ScatterAward {
  int rate = 0;
  int freeGames = 0;
};
ScatterAward ScatterAwardFor(int scatters);

class SlotEngine {
 public:
  SlotEngine();

  const ReelStrips& Strips() const { return strips_; }

  Grid Draw(Rng& rng) const;
  // Wins of one grid at one bet; multipliers apply to wilds (free games).
  Evaluation Evaluate(const Grid& grid, std::int64_t bet,
                      const CellMultipliers* multipliers = nullptr) const;
  // One paid spin with its free games.
  SpinOutcome Spin(Rng& rng, std::int64_t bet) const;
  // `count` free games with random grids and multipliers 2 or 3 on every wild.
  std::vector<FreeGame> PlayFreeGames(Rng& rng, std::int64_t bet, int count) const;
  // A free game on a given grid; wild multipliers are taken in cell order from `multipliers`
  // (missing ones drawn).
  FreeGame FreeGameOn(Rng& rng, std::int64_t bet, const Grid& grid,
                      const std::vector<int>& multipliers) const;

 private:
  ReelStrips strips_;
};

}  // namespace sandbox
