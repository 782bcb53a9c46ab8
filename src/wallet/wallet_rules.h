#pragma once
// The wallet's decisions that need no scene: the whole-number parse every amount field uses,
// the deposit minimum, the withdrawal maximum and checks, the transfer slider's rounding and
// range, and the history's date texts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wallet {

inline constexpr std::int32_t kMinimumDeposit = 2000;
inline constexpr std::int32_t kMinimumWithdrawal = 10000;

// A 32-bit signed decimal integer with optional white space around it and an optional sign;
// nothing for anything else ("2,000", "12a", "1.5", out of range, empty).
std::optional<std::int32_t> ParseInt32(std::string_view text);

// The amount a deposit may go on with: a whole number of at least 2000, else nothing.
std::optional<std::int32_t> AcceptedDeposit(std::string_view text);

// The main balance as the withdrawal screen reads its label: thousands separators removed,
// trimmed, parsed; 0 for a fraction or an over-large number.
std::int32_t BalanceFromLabel(std::string_view text);

// The largest multiple of 10000 strictly below the balance, never below 0 (50000 gives 40000,
// 55000 gives 50000, 10000 and 9999 give 0).
std::int32_t MaxWithdrawAmount(std::int32_t balance);

// What a typed withdrawal amount becomes: nothing for an empty or unparsable text (left alone),
// else clamped to 0 … maximum.
std::optional<std::int32_t> ClampedWithdrawInput(std::string_view text, std::int32_t maximum);

enum class WithdrawRefusal { None, NoAmount, BelowMinimum, NoPhone, NoHolder };

// The first failing check of a withdrawal, in the screen's order.
WithdrawRefusal CheckWithdrawal(std::string_view amountText, std::string_view phone,
                                std::string_view holder);

// The Burmese message of a refusal (empty for None).
std::string_view RefusalMessage(WithdrawRefusal refusal);

// The slider's value as a transfer amount: the nearest integer, ties to the even neighbour.
std::int32_t RoundHalfToEven(float value);

// The most a transfer can take from a side holding `balance`: the balance in single precision,
// floored to whole units, and never below 0. A balance below 1 therefore allows nothing, and an
// all-in move of 1234.6 takes 1234, never more than the side holds.
float TransferMaximum(double balance);

// A typed transfer amount: unparsable counts as 0, then clamped to 0 … TransferMaximum.
std::int32_t ClampedTransferInput(std::string_view text, double balance);

// A stored balance text as the transfer panel reads it; 0 when it does not parse.
double StoredBalance(std::string_view text);

// History dates from an ISO 8601 `updatedAt`, in local time: "dd/MM/yyyy" for the row and
// "yyyy-MM-dd HH.mm.ss" for the detail pop-up. Empty when the text is not a date-time.
std::string HistoryRowDate(std::string_view updatedAt);
std::string HistoryDetailTime(std::string_view updatedAt);

}  // namespace wallet
