#pragma once
// Results that carry wins and free games, for the win presentation and free-game tests.
#include <string>
#include <vector>

#include "buffalo_fixture.h"
#include "engine/time.h"

namespace buffalo::testing {

// Server symbol numbers (1-based).
inline constexpr int kNine = 1, kKing = 5, kBuffaloNo = 11, kWildNo = 12, kScatterNo = 13;

inline Json Match(int count, int rowCount) {
  return {{"count", count}, {"rowCount", rowCount}};
}

inline Json FreeGrid(const Grid& grid, double payout, Json matches = Json::object(),
                     std::vector<int> multipliers = {}) {
  return {{"unique", 7},
          {"grid", grid},
          {"payout", payout},
          {"rate", 0},
          {"SymbolMatches", matches},
          {"multiplierNumbers", multipliers}};
}

inline Json WithFreeGames(Json result, int freeGames, const std::vector<Json>& grids) {
  result["freeGames"] = freeGames;
  result["freeGrids"] = grids;
  return result;
}

inline double Now() {
  return engine::Time::timeAsDouble();
}

}  // namespace buffalo::testing
