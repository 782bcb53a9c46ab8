// The wallet's parses, maximum rules, rounding and date texts, without a scene.
#include "wallet/wallet_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "wallet/wallet_texts.h"

namespace wallet {
namespace {

// Spaces around the number and a leading sign are accepted, while a thousands comma, trailing
// letters, a fraction, a lone sign or empty text give no value at all. The rows 2147483647 and
// 2147483648 stand on either side of the 32-bit limit: a number past it is refused, not wrapped or
// clamped.
TEST(WalletRules, WholeNumbersParseOnlyWhenTheWholeTextIsOne) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"2000", 2000},
      {" 2000 ", 2000},
      {"+7", 7},
      {"-5", -5},
      {"2,000", std::nullopt},
      {"2000abc", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInt32(c.text), c.value) << c.text;
}

// The minimum itself is accepted, so 1999 and 2000 pin the edge. "2,000" and "5000 MMK" fail on
// their form before their size matters.
TEST(WalletRules, DepositNeedsAWholeNumberOfAtLeast2000) {
  EXPECT_FALSE(AcceptedDeposit("1999"));
  EXPECT_EQ(AcceptedDeposit("2000"), 2000);
  EXPECT_FALSE(AcceptedDeposit("2,000"));
  EXPECT_FALSE(AcceptedDeposit("5000 MMK"));
}

// The maximum is strictly below the balance: 50000 gives 40000 and 10000 gives 0, while 55000
// gives 50000. Unlike typed amounts, a label may carry commas, but a fraction, a negative or a
// value past 32 bits ends at 0.
TEST(WalletRules, WithdrawalMaximumIsTheLastMultipleOf10000BelowTheBalance) {
  struct Case {
    const char* label;
    std::int32_t maximum;
  } cases[] = {
      {"1,234,567", 1230000}, {"55000", 50000}, {"50000", 40000}, {"10000", 0},       {"9999", 0},
      {"12345.5", 0},         {"0", 0},         {"-25000", 0},    {"99999999999", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaxWithdrawAmount(BalanceFromLabel(c.label)), c.maximum) << c.label;
  }
}

// No value means the field is to be left as typed, which differs from 0: "-5" is a number and is
// raised to 0, whereas "" and "12a" are not numbers.
TEST(WalletRules, TypedWithdrawalIsClampedOrLeftAlone) {
  EXPECT_EQ(ClampedWithdrawInput("999999", 40000), 40000);
  EXPECT_EQ(ClampedWithdrawInput("-5", 40000), 0);
  EXPECT_EQ(ClampedWithdrawInput("20000", 40000), 20000);
  EXPECT_EQ(ClampedWithdrawInput("", 40000), std::nullopt);
  EXPECT_EQ(ClampedWithdrawInput("12a", 40000), std::nullopt);
}

// The first failing check wins, so each row leaves later fields empty to show they are not
// reached: "9999" without phone or holder is still BelowMinimum. Text that is not a number, such
// as "ten", counts as no amount.
TEST(WalletRules, WithdrawalChecksRunInOrder) {
  struct Case {
    const char *amount, *phone, *holder;
    WithdrawRefusal refusal;
  } cases[] = {
      {"", "", "", WithdrawRefusal::NoAmount},
      {"ten", "0911", "Ko", WithdrawRefusal::NoAmount},
      {"9999", "", "", WithdrawRefusal::BelowMinimum},
      {"10000", "", "", WithdrawRefusal::NoPhone},
      {"10000", "0911", "", WithdrawRefusal::NoHolder},
      {"10000", "0911", "Ko", WithdrawRefusal::None},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckWithdrawal(c.amount, c.phone, c.holder), c.refusal);
  EXPECT_EQ(RefusalMessage(WithdrawRefusal::BelowMinimum), texts::kWithdrawMinimum);
  EXPECT_EQ(RefusalMessage(WithdrawRefusal::NoPhone), texts::kEnterPhone);
}

// Ties go to the even neighbour, so 2.5 falls to 2 but 3.5 rises to 4. A value beyond the 32-bit
// range, such as 1e12, stops at the largest integer.
TEST(WalletRules, SliderValuesRoundToTheNearestWithTiesToEven) {
  EXPECT_EQ(RoundHalfToEven(2.5f), 2);
  EXPECT_EQ(RoundHalfToEven(3.5f), 4);
  EXPECT_EQ(RoundHalfToEven(2.4f), 2);
  EXPECT_EQ(RoundHalfToEven(-0.5f), 0);
  EXPECT_EQ(RoundHalfToEven(1e12f), std::numeric_limits<std::int32_t>::max());
}

// The slider never reaches past what the side holds: no transfer of 1 from nothing, and an
// all-in move of 1234.6 takes 1234, not 1235.
TEST(WalletRules, TransferMaximumIsTheWholePartOfTheSourceInSinglePrecision) {
  EXPECT_EQ(TransferMaximum(0), 0.0f);
  EXPECT_EQ(TransferMaximum(0.5), 0.0f);
  EXPECT_EQ(TransferMaximum(-3), 0.0f);
  EXPECT_EQ(TransferMaximum(1234.6), 1234.0f);
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so the limit becomes
  // 16777216.
  EXPECT_EQ(TransferMaximum(16777217.0), 16777216.0f);
  EXPECT_EQ(RoundHalfToEven(TransferMaximum(1234.6)), 1234);
}

// Unlike the withdrawal field, text that is not a number gives 0 here. The upper limit is the
// whole part of the source, so 1500 against 1234.6 becomes 1234.
TEST(WalletRules, TypedTransferIsClampedToTheSource) {
  EXPECT_EQ(ClampedTransferInput("99999999", 5000), 5000);
  EXPECT_EQ(ClampedTransferInput("1500", 1234.6), 1234);
  EXPECT_EQ(ClampedTransferInput("abc", 5000), 0);
  EXPECT_EQ(ClampedTransferInput("-3", 5000), 0);
  EXPECT_EQ(ClampedTransferInput("700", 5000), 700);
}

TEST(WalletRules, StoredBalancesThatDoNotParseCountAsZero) {
  EXPECT_EQ(StoredBalance("1500.5"), 1500.5);
  EXPECT_EQ(StoredBalance(""), 0);
  EXPECT_EQ(StoredBalance("12abc"), 0);
  EXPECT_EQ(StoredBalance("nan"), 0);
}

TEST(WalletRules, HistoryDatesAreLocalTime) {
  const char* saved = std::getenv("TZ");
  // Copied before setenv runs, because the text getenv points to may change once the variable is
  // set again.
  std::string restore = saved ? saved : "";
  // POSIX zone texts count westward, so "-6:30" means six and a half hours ahead of UTC. 20:00 on
  // 31 January is then 02:30 on 1 February, which shows that the day moves too.
  setenv("TZ", "MMT-6:30", 1);
  tzset();
  EXPECT_EQ(HistoryRowDate("2026-01-31T20:00:00.123Z"), "01/02/2026");
  EXPECT_EQ(HistoryDetailTime("2026-01-31T20:00:05Z"), "2026-02-01 02.30.05");
  EXPECT_EQ(HistoryRowDate("yesterday"), "");
  // An unset variable is removed again instead of being set to empty text, so tests that run later
  // see the zone they would have had.
  if (saved)
    setenv("TZ", restore.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace wallet
