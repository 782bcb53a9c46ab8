#pragma once
// The cabinet's own rules, apart from the screen: its reel constants and stop times, its symbol
// sizes, which tier a win reaches, the auto-spin modes, the free-game block totals and the
// forced run's pauses. Records, cell judging and the curves come from the Buffalo rules.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "buffalo/records.h"
#include "buffalo/reel_math.h"

namespace cabinet {

using buffalo::Scale3;

// The cabinet's reels are the Buffalo reels but for their first stop time.
namespace reel {
using buffalo::reel::kBoostSpeedPerReel;
using buffalo::reel::kBuffalo;
using buffalo::reel::kIconHeight;
using buffalo::reel::kOvershootDuration;
using buffalo::reel::kOvershootPosition;
using buffalo::reel::kRestPosition;
using buffalo::reel::kRestTolerance;
using buffalo::reel::kScatter;
using buffalo::reel::kScatterGrowDuration;
using buffalo::reel::kScatterGrownScale;
using buffalo::reel::kScatterLandScale;
using buffalo::reel::kScrollSpeed;
using buffalo::reel::kSettleSmoothTime;
using buffalo::reel::kShuffleInterval;
using buffalo::reel::kStopTimeStep;
using buffalo::reel::kTopPosition;
using buffalo::reel::kTotalIcons;
using buffalo::reel::kVisibleCount;
using buffalo::reel::kWild;
inline constexpr float kAcceleration = buffalo::reel::kAccelerationSpeed;
inline constexpr float kFirstStopTime = 0.85f;
}  // namespace reel

// Seconds reel `reel` rolls at least: 0.85, 1.1, 1.35, 1.6, 1.85.
constexpr float StopTime(int reel) {
  return reel::kFirstStopTime + reel::kStopTimeStep * static_cast<float>(reel);
}

// The cabinet's symbol scale table; indices outside 0..12 keep (1, 1, 1).
Scale3 IconSize(int symbol);

enum class WinTier { None, Big, Super, Mega };

// Big from 5 bets, super from 7 (both products in single precision), mega from 10.1 bets (in
// double precision, so 808 on a bet of 80 is mega).
WinTier WinTierFor(float win, int32_t bet);

// Every tier counts its amount up over the same 4 s.
inline constexpr float kWinCountSeconds = 4.0f;

// The count-up's text after `elapsed` of `duration`: floor(amount x t), t clamped to 0..1.
int64_t CountUpValue(double amount, float elapsed, float duration);

// The intro panel of a free-game block: 0, 1, 2 for 8, 15, 20 games; none for other counts.
std::optional<int> IntroPanelIndex(int32_t freeGames);

enum class AutoSpinMode : int32_t {
  None = 0,
  Count10 = 1,
  Count50 = 2,
  Count100 = 3,
  Count500 = 4,
  Infinite = 5
};

// What a spin-count choice sets: -2 endless and fast, -1 endless, 10/50/100/500 counted, any
// other count the mode None with that many spins.
struct AutoSpinSetting {
  AutoSpinMode mode = AutoSpinMode::None;
  int32_t spinsRemaining = 0;
  bool fast = false;
  bool operator==(const AutoSpinSetting&) const = default;
};
AutoSpinSetting AutoSpinSettingFor(int32_t spinCount);

// The whole win of a free-game block: the triggering payout and every free game's payout. The
// auto-spin path cuts each free game's payout to a whole number before adding it.
double FreeGameBlockTotal(const buffalo::SpinResponse& result, bool truncateEach);

// The forced run's pause after a free game: 0.8 s from 5 bets, 0.5 s for any win, else 0.3 s.
float ForcedRunPause(int32_t payout, int32_t bet);

// The log line of a spin press that the locks refuse.
std::string SentBetIgnoredText(bool stopmanyspins, bool isRolling, bool postRollProcessing,
                               bool stopmanyServer);

// A float amount cut toward zero to 32 bits (saturating, NaN gives 0).
int32_t TruncateToInt32(double value);

}  // namespace cabinet
