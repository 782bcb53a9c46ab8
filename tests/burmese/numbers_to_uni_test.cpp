#include "burmese/numbers_to_uni.h"

#include <gtest/gtest.h>

#include "burmese/validated.h"

namespace burmese {
namespace {

struct NumberCase {
  const char* what;
  const char* input;
  const char* expected;
};

const NumberCase kCases[] = {
    {"empty", "", ""},
    {"no backslash", "\u1000\u102C abc", "\u1000\u102C abc"},
    {"one escape", "\\u1000", "\u1000"},
    {"escapes among text", "a\\u1019\\u102Cb", "a\u1019\u102Cb"},
    {"either case", "\\u10aF\\u10Af", "\u10AF\u10AF"},
    {"ASCII code", "\\u0041", "A"},
    {"exactly four digits", "\\u10000", "\u10000"},
    {"fewer than four digits then space", "\\u10 x", "\\u10 x"},
    {"fewer than four digits at the end", "\\u12", "\\u12"},
    {"non-hex digit", "\\u10G0", "\\u10G0"},
    {"capital U is not an escape", "\\U1000", "\\U1000"},
    {"two backslashes", "\\\\u1000", "\\\u1000"},
    {"expanded backslash not examined again", "\\u005Cu1000", "\\u1000"},
    {"escaped surrogate pair", "\\uD83D\\uDE00!", "\U0001F600!"},
    {"escaped surrogate pair, lower case", "\\ud83d\\ude00", "\U0001F600"},
    {"lone high surrogate", "\\uD83Dx", "\uFFFDx"},
    {"lone low surrogate", "\\uDE00", "\uFFFD"},
    {"pair in the wrong order", "\\uDE00\\uD83D", "\uFFFD\uFFFD"},
    {"high surrogate before a non-surrogate", "\\uD800\\u0041", "\uFFFDA"},
};

TEST(NumbersToUniTest, ConvertUnicodeToText) {
  for (const NumberCase& c : kCases) {
    EXPECT_EQ(NumbersToUni::ConvertUnicodeToText(c.input), c.expected) << c.what;
    // The display path, which has validated its text, searches only at backslashes.
    EXPECT_EQ(detail::ConvertUnicodeToTextValidated(c.input), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace burmese
