/*
 * Turns amounts into label text and label text back into amounts. std::to_chars and
 * std::from_chars do the conversions, so the locale plays no part. FormatThousands builds on
 * FormatNumber and SingleAsDecimal on FormatFloat, and no state is shared.
 */
#include "buffalo/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace buffalo {

int64_t TruncateToInt64(double value) {
  if (!std::isfinite(value)) return 0;
  // Out-of-range amounts saturate instead of being undefined.
  constexpr double kLimit = 9.2e18;
  // The limit lies just under 2^63, about 9.223e18, so the cast stays defined.
  return static_cast<int64_t>(std::trunc(std::clamp(value, -kLimit, kLimit)));
}

std::string FormatNumber(double value) {
  if (!std::isfinite(value)) return "0";
  if (value == 0) value = 0;  // no "-0"
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string FormatFloat(float value) {
  if (!std::isfinite(value)) return "0";
  if (value == 0) value = 0;
  char buffer[100];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string FormatSum(double value) {
  if (!std::isfinite(value)) return "0";
  constexpr int kDigits = 15;
  const double magnitude = std::fabs(value);
  // Digits before the point: 907.3 has 3, which leaves 12 decimals. Anything below 1 counts as 1,
  // which also keeps zero away from log10.
  const int whole = magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                 std::max(0, kDigits - whole));
  if (ec != std::errc()) return "0";
  std::string text(buffer, end);
  // Without this test 1000000000000000, printed with no decimals, would be trimmed to 1.
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative such as -1e-20 has been rounded and trimmed to "-0" by now.
  return text == "-0" ? "0" : text;
}

double SingleAsDecimal(float value) {
  const std::string text = FormatFloat(value);
  double out = 0;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return out;
}

std::string FormatThousands(double value) {
  if (!std::isfinite(value)) return "0";
  std::string digits = FormatNumber(std::round(value));
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[i]);
    // Digits still to come: in 1234568 a comma follows the 1 (6 left) and the 4 (3 left).
    const size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  return negative ? "-" + out : out;
}

std::optional<double> ParseNumber(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  for (char c : text) {
    if (c == ',' || c == ' ' || c == '\t') continue;
    cleaned.push_back(c);
  }
  if (cleaned.empty()) return std::nullopt;
  const char* first = cleaned.data();
  // std::from_chars accepts a leading minus but no plus.
  if (*first == '+') ++first;
  double value = 0;
  auto [end, ec] = std::from_chars(first, cleaned.data() + cleaned.size(), value);
  // The whole text must be used up, so "12x" gives nothing; the finite test drops "inf" and "nan",
  // which from_chars can read.
  if (ec != std::errc() || end != cleaned.data() + cleaned.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace buffalo
