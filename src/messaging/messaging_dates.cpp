/*
 * Reads the leading year, month and day of a text and writes them in two display forms. LongDate
 * and ShortDate both go through ParseDate, so they reject the same texts and can rely on a real
 * calendar date afterwards.
 */
#include "messaging/messaging_dates.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace messaging {
namespace {

// The bounds are tested before any character is read, so a short text fails instead of being read
// past its end. Signs and spaces fail too. "2026" builds up as 2, 20, 202, 2026.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
  if (at + count > text.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

CalendarDate ParseDate(std::string_view text) {
  CalendarDate d;
  // The size test must stay ahead of text[4] and text[7]. After the separator at position 10
  // nothing is looked at, so the time and offset are neither checked nor applied:
  // "2026-12-25T23:30:00Z" stays the 25th.
  const bool shaped = Digits(text, 0, 4, d.year) && text.size() >= 10 && text[4] == '-' &&
                      Digits(text, 5, 2, d.month) && text[7] == '-' && Digits(text, 8, 2, d.day) &&
                      (text.size() == 10 || text[10] == 'T' || text[10] == ' ');
  // Can be built even from a text of the wrong shape; ok() is what catches impossible dates such
  // as 2026-02-30.
  const std::chrono::year_month_day ymd{std::chrono::year(d.year),
                                        std::chrono::month(static_cast<unsigned>(d.month)),
                                        std::chrono::day(static_cast<unsigned>(d.day))};
  if (!shaped || !ymd.ok()) {
    throw std::invalid_argument("String '" + std::string(text) +
                                "' was not recognized as a valid DateTime.");
  }
  return d;
}

std::string LongDate(std::string_view text) {
  static constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
  const CalendarDate d = ParseDate(text);
  const std::chrono::year_month_day ymd{std::chrono::year(d.year),
                                        std::chrono::month(static_cast<unsigned>(d.month)),
                                        std::chrono::day(static_cast<unsigned>(d.day))};
  // c_encoding() counts from Sunday as 0, which fixes the order of kDays: 2026-12-25 gives 5,
  // "Friday".
  const std::chrono::weekday weekday{std::chrono::sys_days(ymd)};
  char out[64];
  std::snprintf(out, sizeof out, "%s, %02d %s %04d", kDays[weekday.c_encoding()], d.day,
                kMonths[d.month - 1], d.year);
  return out;
}

std::string ShortDate(std::string_view text) {
  const CalendarDate d = ParseDate(text);
  char out[16];
  std::snprintf(out, sizeof out, "%02d/%02d/%04d", d.day, d.month, d.year);
  return out;
}

}  // namespace messaging
