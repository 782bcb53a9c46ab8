#pragma once
// Dates of the messaging lists, read from the server's ISO 8601 texts.
#include <string>
#include <string_view>

namespace messaging {

// "2026-12-25T08:30:00.000Z" (or with an offset, or a plain date) read as a calendar date in
// the text's own zone. Throws std::invalid_argument naming the text when it is no date-time.
struct CalendarDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};
CalendarDate ParseDate(std::string_view text);

// The long date form, date only, as the invariant culture writes it: "Friday, 25 December 2026".
std::string LongDate(std::string_view text);

// "dd/MM/yyyy": "25/12/2026".
std::string ShortDate(std::string_view text);

}  // namespace messaging
