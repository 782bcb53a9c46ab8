#pragma once
// The lobby's decisions that need no scene: number and date texts, the count-up,
// and VIP points as the settings store keeps them.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace lobby {

// The general decimal text of a balance: shortest round-trip form ("1500", "1500.5").
std::string GeneralNumberText(double value);

// One decimal place, halves away from zero ("150.0", "0.3" for 0.25).
std::string OneDecimalText(float value);

// "yyyy-MM-dd - yyyy-MM-dd", the same day on both sides.
std::string DateRangeText(const std::tm& day);

// The local calendar day of an ISO 8601 date-time ("2026-01-02T03:04:05.678Z"). A zone suffix
// ("Z", "+06:30") is converted to local time; a time without one is taken as local already.
// Nothing when the text is not such a date-time.
std::optional<std::tm> LocalDayOf(std::string_view timestamp);

// Today in local time.
std::tm LocalToday();

// The count-up's value after `elapsed` of `duration` seconds, in single precision.
float CountUpValue(float start, float target, float elapsed, float duration);

// The settings store keeps 32-bit integers; points beyond that range are clamped, not wrapped.
// Fractions are dropped and a value that is not finite counts as 0.
std::int32_t TruncatedPoints(double points);
std::int32_t Clamped32(std::int64_t value);

}  // namespace lobby
