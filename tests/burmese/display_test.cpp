#include "burmese/display.h"

#include <gtest/gtest.h>

#include "engine/log.h"

namespace burmese {
namespace {

TEST(DisplayTest, ExpandsEscapesThenConvertsToZawgyi) {
  // Expansion must come first: the Zawgyi rules only see real code points.
  EXPECT_EQ(Display("\\u1019\\u103C\\u1014\\u103A\\u1019\\u102C"),
            "\u103B\u1019\u1014\u1039\u1019\u102C");
  EXPECT_EQ(Display("Bet \\u1047\\u102C"), "Bet \u101B\u102C");
  EXPECT_EQ(Display(""), "");
}

TEST(DisplayTest, IllFormedTextIsRepairedAndLogged) {
  engine::ScopedLogCapture capture;
  EXPECT_EQ(Display("\u1047\u102C\xFF\xC3"), "\u101B\u102C\uFFFD\uFFFD");
  EXPECT_TRUE(capture.Contains("not valid UTF-8"));
}

}  // namespace
}  // namespace burmese
