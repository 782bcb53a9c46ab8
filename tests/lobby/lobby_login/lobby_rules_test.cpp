/*
 * Checks the lobby's rules against tables of inputs: number texts, the local day of a server
 * timestamp, and the clamped count-up. The tables need no scene. The timestamp test switches the
 * process-wide time zone and puts it back before it ends.
 */
#include "lobby/lobby_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lobby {
namespace {

TEST(LobbyRules, NumberTexts) {
  struct Case {
    double value;
    const char* text;
  } numbers[] = {{1500, "1500"}, {1500.5, "1500.5"},       {0, "0"},          {-0.0, "0"},
                 {0.1, "0.1"},   {123456789, "123456789"}, {-42.25, "-42.25"},
                 {100000, "100000"}, {100500, "100500"}, {1e14, "100000000000000"},
                 {1e15, "1E+15"}, {2.5e-7, "2.5E-07"}};
  // Fifteen integer digits still print in full (1e14); from 1e15 the exponent form starts.
  for (const Case& c : numbers) EXPECT_EQ(GeneralNumberText(c.value), c.text) << c.value;

  struct OneDecimal {
    float value;
    const char* text;
  } decimals[] = {{0, "0.0"},       {150, "150.0"},  {0.25f, "0.3"},
                  {74.96f, "75.0"}, {-0.01f, "0.0"}, {12.34f, "12.3"}};
  // A half rounds away from zero, so 0.25 gives 0.3, and -0.01 loses its sign.
  for (const OneDecimal& c : decimals) EXPECT_EQ(OneDecimalText(c.value), c.text) << c.value;
}

TEST(LobbyRules, TimestampsBecomeLocalDays) {
  const char* saved = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv.
  std::string restore = saved ? saved : "";
  setenv("TZ", "MMT-6:30", 1);  // UTC+06:30
  tzset();
  struct Case {
    const char* timestamp;
    const char* range;  // empty: refused
  } cases[] = {
      {"2026-03-04T05:06:07Z", "2026-03-04 - 2026-03-04"},
      {"2026-03-04T20:00:00.123Z", "2026-03-05 - 2026-03-05"},
      {"2026-12-31T23:59:59+00:00", "2027-01-01 - 2027-01-01"},
      {"2026-03-04T01:00:00+08:00", "2026-03-03 - 2026-03-03"},
      {"2026-03-04T23:30:00", "2026-03-04 - 2026-03-04"},  // no zone: local already
      {"2026-03-04", "2026-03-04 - 2026-03-04"},
      {"2026-02-30T00:00:00Z", ""},
      {"2026-13-01T00:00:00Z", ""},
      {"yesterday", ""},
      {"2026-03-04T05:06:07Zjunk", ""},
      {"", ""},
  };
  // 01:00+08:00 is 17:00 UTC on the 3rd, so 23:30 local time, still the 3rd.
  for (const Case& c : cases) {
    auto day = LocalDayOf(c.timestamp);
    EXPECT_EQ(day ? DateRangeText(*day) : "", c.range) << c.timestamp;
  }
  if (saved)
    setenv("TZ", restore.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(LobbyRules, CountUpClampsToItsEnds) {
  EXPECT_EQ(CountUpValue(0, 150, 0, 3), 0.0f);
  EXPECT_FLOAT_EQ(CountUpValue(0, 150, 1.5f, 3), 75.0f);
  EXPECT_EQ(CountUpValue(0, 150, 5, 3), 150.0f);
  // A zero duration gives the end value at once.
  EXPECT_EQ(CountUpValue(0, 150, 1, 0), 150.0f);
}

}  // namespace
}  // namespace lobby
