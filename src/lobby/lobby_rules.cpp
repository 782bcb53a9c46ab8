/*
 * Converts numbers to text, date-time text to a local calendar day and wide numbers to 32 bits,
 * and interpolates a count-up. The functions keep nothing between calls, but LocalDayOf and
 * LocalToday depend on the process's time zone. Bad input is answered with a value and not an
 * exception: nothing for an unreadable date, 0 for a number that is not finite, the nearest limit
 * for one out of range.
 */
#include "lobby/lobby_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace lobby {
namespace {

// Reads exactly count digits. pos and out change only on success, so a failed read leaves the
// cursor where it was.
bool ReadDigits(std::string_view text, std::size_t& pos, int count, int& out) {
  if (pos + count > text.size()) return false;
  int value = 0;
  for (int i = 0; i < count; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += count;
  out = value;
  return true;
}

}  // namespace

std::string GeneralNumberText(double value) {
  if (!std::isfinite(value)) return "0";
  if (value == 0) return "0";  // no "-0"
  char buffer[400];
  const double magnitude = std::fabs(value);
  // The lower bound is included and the upper is not: 0.00001 is written plainly, while 1e15 goes
  // to the exponent form.
  if (magnitude >= 1e-5 && magnitude < 1e15) {
    // Plain digits, as balances are written: 100000, never 1e+05.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
  }
  // Very large or small: shortest digits with an exponent of at least two digits ("1E+15").
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string text(buffer, result.ptr);
  std::size_t e = text.find('e');
  // to_chars puts a sign after the e, so text[e + 1] is '+' or '-'. For "2.5e+16" e is 3, and
  // "2.5", "E+" and "16" join to "2.5E+16".
  std::string out = text.substr(0, e) + "E" + text[e + 1];
  if (text.size() - (e + 2) < 2) out += '0';
  return out + text.substr(e + 2);
}

std::string OneDecimalText(float value) {
  // Rounded before printing because printf would round the exact tie 0.25 to 0.2. Here 0.25 * 10 =
  // 2.5 rounds to 3, which gives 0.3.
  double rounded = std::round(static_cast<double>(value) * 10.0) / 10.0;
  if (rounded == 0) rounded = 0;  // no "-0.0"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", rounded);
  return buffer;
}

std::string DateRangeText(const std::tm& day) {
  char one[32];
  std::snprintf(one, sizeof one, "%04d-%02d-%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
  return std::string(one) + " - " + one;
}

std::optional<std::tm> LocalDayOf(std::string_view text) {
  std::size_t pos = 0;
  std::tm t{};
  int year = 0, month = 0, day = 0;
  // The short-circuit order matters: each bounds test must come before the text[pos++] that relies
  // on it.
  if (!ReadDigits(text, pos, 4, year) || pos >= text.size() || text[pos++] != '-' ||
      !ReadDigits(text, pos, 2, month) || pos >= text.size() || text[pos++] != '-' ||
      !ReadDigits(text, pos, 2, day)) {
    return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  int hour = 0, minute = 0, second = 0;
  // The time part is optional; a bare date keeps 00:00:00.
  if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
    ++pos;
    if (!ReadDigits(text, pos, 2, hour) || pos >= text.size() || text[pos++] != ':' ||
        !ReadDigits(text, pos, 2, minute)) {
      return std::nullopt;
    }
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      if (!ReadDigits(text, pos, 2, second)) return std::nullopt;
      // Fraction digits are checked and then dropped, since the result has whole seconds. At least
      // one digit must follow the separator.
      if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        ++pos;
        std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        if (pos == start) return std::nullopt;
      }
    }
    // 60 is let through for a leap second.
    if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
  }
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;

  if (pos == text.size()) {
    // No zone: the time is local already; normalise the fields only.
    t.tm_isdst = -1;
    // mktime rewrites its argument, so it works on a copy; a changed day reveals a date that does
    // not exist.
    std::tm check = t;
    if (std::mktime(&check) == static_cast<std::time_t>(-1)) return std::nullopt;
    if (check.tm_mday != day) return std::nullopt;  // e.g. February 30th
    return t;
  }
  int offsetMinutes = 0;
  if (text[pos] == 'Z' || text[pos] == 'z') {
    ++pos;
  } else if (text[pos] == '+' || text[pos] == '-') {
    int sign = text[pos++] == '-' ? -1 : 1;
    int oh = 0, om = 0;
    if (!ReadDigits(text, pos, 2, oh)) return std::nullopt;
    if (pos < text.size() && text[pos] == ':') ++pos;
    // The minutes and the colon are optional: "+06", "+0630" and "+06:30" are all read.
    if (pos < text.size() && !ReadDigits(text, pos, 2, om)) return std::nullopt;
    if (oh > 18 || om > 59) return std::nullopt;
    offsetMinutes = sign * (oh * 60 + om);
  } else {
    return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  std::tm utcFields = t;
  std::time_t utc = timegm(&utcFields);
  if (utc == static_cast<std::time_t>(-1) || utcFields.tm_mday != day) return std::nullopt;
  // A zone ahead of UTC is subtracted: 03:04 at +06:30 is 390 minutes less, 20:34 UTC on the day
  // before.
  utc -= static_cast<std::time_t>(offsetMinutes) * 60;
  std::tm local{};
  if (!localtime_r(&utc, &local)) return std::nullopt;
  return local;
}

std::tm LocalToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

float CountUpValue(float start, float target, float elapsed, float duration) {
  // A duration of 0 or less jumps to the target and avoids the division. From 100 to 200, 0.5 s of
  // 2 s gives t = 0.25 and a value of 125.
  float t = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
  return start + (target - start) * t;
}

std::int32_t TruncatedPoints(double points) {
  if (!std::isfinite(points)) return 0;
  double truncated = std::trunc(points);
  // Clamped before the cast, because converting a double outside the int32 range is undefined
  // behaviour.
  if (truncated >= 2147483647.0) return 2147483647;
  if (truncated <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(truncated);
}

std::int32_t Clamped32(std::int64_t value) {
  if (value > 2147483647) return 2147483647;
  if (value < -2147483647 - 1) return -2147483647 - 1;
  return static_cast<std::int32_t>(value);
}

}  // namespace lobby
