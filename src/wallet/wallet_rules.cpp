/*
 * Turns typed text, labels and stored values into amounts the wallet screens can use, and back
 * into messages and dates. ParseInt32 is the base: the deposit, balance-label, withdrawal and
 * typed-transfer functions go through it, so they accept the same whole-number syntax. Nothing
 * here keeps state or throws on bad input; failure comes back as nullopt, zero, an empty string or
 * a refusal code, depending on the function.
 */
#include "wallet/wallet_rules.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "lobby/lobby_rules.h"
#include "wallet/wallet_texts.h"

namespace wallet {
namespace {

// A fixed ASCII set, so the result depends neither on the locale nor on the sign of char, which
// std::isspace is sensitive to.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string Format(std::string_view updatedAt, const char* pattern) {
  // LocalDayOf yields nothing for text it cannot read, and that becomes an empty string here.
  std::optional<std::tm> local = lobby::LocalDayOf(updatedAt);
  if (!local) return {};
  char buffer[64];
  // strftime returns 0 when the result does not fit, which would give an empty string; the two
  // patterns used below need only 10 and 19 characters for a four-digit year.
  std::size_t n = std::strftime(buffer, sizeof buffer, pattern, &*local);
  return std::string(buffer, n);
}

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A sign must be followed directly by a digit, so "-" and "- 5" are both rejected.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // The limit is one above the int32 maximum so that the digits of -2147483648 get through.
    // Stopping here also keeps the 64-bit value from overflowing on long input.
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  // Catches "2147483648" without a minus sign, which the loop lets pass.
  if (value > std::numeric_limits<std::int32_t>::max() ||
      value < std::numeric_limits<std::int32_t>::min()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> AcceptedDeposit(std::string_view text) {
  std::optional<std::int32_t> amount = ParseInt32(text);
  if (!amount || *amount < kMinimumDeposit) return std::nullopt;
  return amount;
}

std::int32_t BalanceFromLabel(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c != ',') digits += c;
  return ParseInt32(digits).value_or(0);
}

std::int32_t MaxWithdrawAmount(std::int32_t balance) {
  // The remainder is what to take off: 34500 leaves 4500 and gives 30000. An exact multiple leaves
  // 0, so a full step is taken instead: 30000 gives 20000. The subtraction is 64-bit because a
  // very negative balance minus a step would overflow 32 bits.
  std::int32_t r = balance % kMinimumWithdrawal;
  if (r == 0) r = kMinimumWithdrawal;
  std::int64_t maximum = std::int64_t{balance} - r;
  return maximum > 0 ? static_cast<std::int32_t>(maximum) : 0;
}

std::optional<std::int32_t> ClampedWithdrawInput(std::string_view text, std::int32_t maximum) {
  std::optional<std::int32_t> value = ParseInt32(text);
  if (!value) return std::nullopt;
  if (*value > maximum) return maximum;
  if (*value < 0) return 0;
  return value;
}

WithdrawRefusal CheckWithdrawal(std::string_view amountText, std::string_view phone,
                                std::string_view holder) {
  // "0" parses and is refused as BelowMinimum, while "" and "1.5" are refused as NoAmount. None
  // therefore guarantees that the amount text parses, which WithdrawMoney relies on.
  std::optional<std::int32_t> amount = ParseInt32(amountText);
  if (!amount) return WithdrawRefusal::NoAmount;
  if (*amount < kMinimumWithdrawal) return WithdrawRefusal::BelowMinimum;
  if (phone.empty()) return WithdrawRefusal::NoPhone;
  if (holder.empty()) return WithdrawRefusal::NoHolder;
  return WithdrawRefusal::None;
}

std::string_view RefusalMessage(WithdrawRefusal refusal) {
  switch (refusal) {
    case WithdrawRefusal::NoAmount:
      return texts::kEnterAmount;
    case WithdrawRefusal::BelowMinimum:
      return texts::kWithdrawMinimum;
    case WithdrawRefusal::NoPhone:
      return texts::kEnterPhone;
    case WithdrawRefusal::NoHolder:
      return texts::kEnterHolder;
    case WithdrawRefusal::None:
      break;
  }
  return {};
}

std::int32_t RoundHalfToEven(float value) {
  if (!std::isfinite(value)) return 0;
  const double rounded = std::nearbyint(static_cast<double>(value));  // default mode: ties to even
  // Clamped before the cast, since converting an out-of-range double to an integer is undefined.
  if (rounded >= std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (rounded <= std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

float TransferMaximum(double balance) {
  const float single = static_cast<float>(balance);
  if (!std::isfinite(single) || single <= 0) return 0;
  return std::floor(single);
}

std::int32_t ClampedTransferInput(std::string_view text, double balance) {
  // Clamping works on the parsed integer: with a balance of 1234.6, "2000" becomes 1234 and "-5"
  // becomes 0.
  const std::int32_t value = ParseInt32(text).value_or(0);
  const float maximum = TransferMaximum(balance);
  if (value < 0) return 0;
  if (static_cast<double>(value) > maximum) {
    return maximum >= 2147483647.0f ? std::numeric_limits<std::int32_t>::max()
                                    : static_cast<std::int32_t>(maximum);
  }
  return value;
}

double StoredBalance(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return 0;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "12.5x" counts as 0. from_chars also reads "inf" and
  // "nan", hence the finite check.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
  return value;
}

std::string HistoryRowDate(std::string_view updatedAt) {
  return Format(updatedAt, "%d/%m/%Y");
}

std::string HistoryDetailTime(std::string_view updatedAt) {
  return Format(updatedAt, "%Y-%m-%d %H.%M.%S");
}

}  // namespace wallet
