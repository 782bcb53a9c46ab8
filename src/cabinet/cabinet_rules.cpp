/*
 * Answers the cabinet's small rule questions as plain functions: how large a symbol is drawn, how
 * a win ranks against its bet, what a counter shows, what a spin choice sets. Results depend on
 * the arguments alone, with no state kept between calls, so call order is free. Symbol scales and
 * the 64-bit cut are handed on to the Buffalo code.
 */
#include "cabinet/cabinet_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "buffalo/number_text.h"

namespace cabinet {

Scale3 IconSize(int symbol) {
  // The Buffalo table but for symbol 1, which the cabinet draws narrower.
  if (symbol == 1) return {0.68f, 0.83f, 1};
  if (symbol < 0 || symbol > reel::kScatter) return {};
  return buffalo::IconSize(symbol);
}

WinTier WinTierFor(float win, int32_t bet) {
  // Without a bet every product is 0, and a zero win would count as mega.
  if (bet <= 0) return WinTier::None;
  const float big = 5.0f * static_cast<float>(bet);
  const float super = 7.0f * static_cast<float>(bet);
  const double mega = 10.1 * static_cast<double>(bet);
  // Each range includes its lower bound and excludes its upper one. On a bet of 80, 400 is Big,
  // 560 is Super and 808 is Mega.
  if (win >= big && win < super) return WinTier::Big;
  if (win >= super && static_cast<double>(win) < mega) return WinTier::Super;
  if (static_cast<double>(win) >= mega) return WinTier::Mega;
  return WinTier::None;
}

int64_t CountUpValue(double amount, float elapsed, float duration) {
  // A duration of zero or less counts as finished, which also keeps the division away from zero.
  const float t = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
  return buffalo::TruncateToInt64(std::floor(amount * static_cast<double>(t)));
}

std::optional<int> IntroPanelIndex(int32_t freeGames) {
  switch (freeGames) {
    case 8:
      return 0;
    case 15:
      return 1;
    case 20:
      return 2;
    default:
      return std::nullopt;
  }
}

AutoSpinSetting AutoSpinSettingFor(int32_t spinCount) {
  switch (spinCount) {
    case -2:
      return {AutoSpinMode::Infinite, 0, true};
    case -1:
      return {AutoSpinMode::Infinite, 0, false};
    case 10:
      return {AutoSpinMode::Count10, 10, false};
    case 50:
      return {AutoSpinMode::Count50, 50, false};
    case 100:
      return {AutoSpinMode::Count100, 100, false};
    case 500:
      return {AutoSpinMode::Count500, 500, false};
    default:
      // The count is kept as given: 25 leaves 25 spins, and 0 or -3 passes through unchanged.
      return {AutoSpinMode::None, spinCount, false};
  }
}

double FreeGameBlockTotal(const buffalo::SpinResponse& result, bool truncateEach) {
  double total = result.payout;
  for (const buffalo::FreeSpinGrid& grid : result.freeGrids)
    total += truncateEach ? static_cast<double>(TruncateToInt32(grid.payout)) : grid.payout;
  return total;
}

float ForcedRunPause(int32_t payout, int32_t bet) {
  // The highest threshold is tested first; on a bet of 80, 400 pauses 0.8 s and 399 pauses 0.5 s.
  if (payout >= 5 * bet) return 0.8f;
  if (payout > 0) return 0.5f;
  return 0.3f;
}

std::string SentBetIgnoredText(bool stopmanyspins, bool isRolling, bool postRollProcessing,
                               bool stopmanyServer) {
  const auto b = [](bool v) { return v ? std::string("True") : std::string("False"); };
  return "⛔ SentBet ignored because -> ((need true)stopmanyspins=" + b(stopmanyspins) +
         ",(need false)isRolling=" + b(isRolling) +
         ", (need false)postRollProcessing=" + b(postRollProcessing) + ", need true " +
         b(stopmanyServer);
}

int32_t TruncateToInt32(double value) {
  // Infinities give 0 like NaN; only finite values saturate.
  if (!std::isfinite(value)) return 0;
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  // Clamping comes before the cast, since casting an out-of-range double is undefined. 3e9 becomes
  // 2147483647, and -2.9 becomes -2.
  return static_cast<int32_t>(std::trunc(std::clamp(value, kMin, kMax)));
}

}  // namespace cabinet
