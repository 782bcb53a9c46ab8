/*
 * Works out a payout rate from the matched symbols and the rows, and logs the result. Each symbol
 * pair passes its own rates to Apply, which overwrites payoutRate and TotalpayoutRate. Scatter has
 * a separate table and, when freegames is above zero, starts a routine that logs one free game a
 * second.
 */
#include "buffalo/payout_rates.h"

#include <charconv>
#include <string>

#include "engine/log.h"
#include "engine/random.h"

namespace buffalo {
namespace {

std::string FloatText(float value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

void PayoutRates::Start() {
  Calculate10And9();
  engine::Log::Info("Total payout rate: " + FloatText(TotalpayoutRate));
}

void PayoutRates::Apply(const PairRates& rates) {
  float rate = 0;
  const int n = Symbols;
  if (n == 3) {
    rate = rates.three;
  } else if (n == 4) {
    rate = rates.four;
  } else if (n == 5) {
    rate = rates.five;
  } else if (n >= 6 && n <= 20) {
    // Past five symbols each further one adds a step: 7 tens or nines give 0.75 + 0.25 * 2 = 1.25.
    // Counts outside 3 to 20 keep the rate at 0.
    rate = rates.five + rates.step * static_cast<float>(n - 5);
  }
  payoutRate = rate;
  TotalpayoutRate = rate;
  // Only the total grows with the rows; payoutRate stays the rate for a single way.
  if (rows == 4) TotalpayoutRate *= 2;
  if (rows == 5) TotalpayoutRate *= 3;
}

void PayoutRates::Calculate10And9() {
  Apply({0.0625f, 0.125f, 0.75f, 0.25f});
}
void PayoutRates::CalculateQAndJ() {
  Apply({0.0625f, 0.25f, 0.75f, 0.25f});
}
void PayoutRates::CalculateAAndK() {
  Apply({0.125f, 0.625f, 1.0f, 0.25f});
}
void PayoutRates::CalculateDeerAndZebra() {
  Apply({0.25f, 1.0f, 1.5f, 0.5f});
}
void PayoutRates::CalculateElephantAndLion() {
  Apply({0.625f, 1.25f, 1.875f, 0.5f});
}
void PayoutRates::CalculateBuffalo() {
  Apply({0.625f, 1.25f, 3.125f, 1.0f});
}

void PayoutRates::Scatter() {
  struct Award {
    int count;
    float rate;
    int games;
  };
  static constexpr Award kAwards[] = {{3, 2, 8}, {4, 10, 15}, {5, 20, 20}};
  bool awarded = false;
  for (const Award& award : kAwards) {
    if (scatter == award.count) {
      payoutRate = TotalpayoutRate = award.rate;
      freegames = award.games;
      awarded = true;
    }
  }
  // With no award the total falls back to the plain rate, without the row factor.
  if (!awarded) TotalpayoutRate = payoutRate;
  if (freegames > 0) StartRoutine(PlayFreeGames());
}

engine::Routine PayoutRates::PlayFreeGames() {
  for (int k = 1; k <= freegames; ++k) {
    engine::Log::Info("Free game " + std::to_string(k));
    wildMultiplier = engine::Random::Range(1, 6);
    // The multiplier goes into the logged figure only, so TotalpayoutRate is unchanged and
    // multipliers do not build up from game to game.
    engine::Log::Info("Wild Multiplier: x" + std::to_string(wildMultiplier) +
                      ", Final Payout: " + FloatText(TotalpayoutRate * wildMultiplier));
    co_await engine::WaitForSeconds(1);
  }
}

}  // namespace buffalo
