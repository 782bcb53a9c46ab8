#pragma once
// How the Buffalo screen writes numbers into labels and reads them back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace buffalo {

// Shortest text that reads back as the same value, never in exponent form: 1500, 1500.5, -3.
std::string FormatNumber(double value);
// The same for a single-precision value, with the digits single precision needs: 1500.6f ->
// "1500.6".
std::string FormatFloat(float value);

// A server amount cut toward zero to a whole number; NaN and infinities give 0.
int64_t TruncateToInt64(double value);

// A sum of amounts, to the 15 significant digits a double holds and never in exponent form:
// 16777219 stays 16777219, and 807.2 + 100.1 shows 907.3 rather than 907.3000000000001.
std::string FormatSum(double value);

// The decimal value a single-precision amount was written as: 807.2f -> 807.2, not
// 807.2000122070312, so that sums of such amounts add what the server sent.
double SingleAsDecimal(float value);

// Whole number with thousands separators: 1234567.8 -> "1,234,568".
std::string FormatThousands(double value);

// A label's number: surrounding blanks and thousands separators are accepted; anything else
// that is not a plain decimal number gives nothing.
std::optional<double> ParseNumber(std::string_view text);

}  // namespace buffalo
