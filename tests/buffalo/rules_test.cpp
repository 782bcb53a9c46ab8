// The Buffalo screen's pure rules: the connection address, cell judging, icon sizes, grids and
// label numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "buffalo/cell_evaluation.h"
#include "buffalo/game_address.h"
#include "buffalo/number_text.h"
#include "buffalo/records.h"
#include "buffalo/reel_math.h"

namespace buffalo {
namespace {

TEST(GameServerAddressTest, CarriesEveryKeyAndEncodesTheValues) {
  struct Case {
    const char* userId;
    const char* sign;
    const char* time;
    const char* expected;
  };
  const Case cases[] = {
      {"", "", "", "ws://h:1/ws?userId=&sign=&requestTime="},
      {"U1", "ab12", "1700000000000", "ws://h:1/ws?userId=U1&sign=ab12&requestTime=1700000000000"},
      // A stored value cannot add a query key or cut the address.
      {"a&sign=x", "s/+= #?", "1",
       "ws://h:1/ws?userId=a%26sign%3Dx&sign=s%2F%2B%3D%20%23%3F&requestTime=1"},
      {"မ", "-._~", "2", "ws://h:1/ws?userId=%E1%80%99&sign=-._~&requestTime=2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameServerAddress("ws://h:1", c.userId, c.sign, c.time), c.expected) << c.userId;
}

TEST(CellEvaluationTest, OwnEntryWildAndNoEntry) {
  const SymbolMatchMap matches = {
      {"3", {2, 3}},   // symbol 2 wins on reels 0..2
      {"12", {1, 2}},  // the wild's own number is a key
  };
  const SymbolMatchMap zeroCount = {{"3", {0, 5}}};
  struct Case {
    int reel;
    int symbol;
    const SymbolMatchMap* matches;
    bool wild;
    bool winning;
  };
  const Case cases[] = {
      {0, 2, &matches, false, true},
      {2, 2, &matches, false, true},
      {3, 2, &matches, false, false},
      {0, 5, &matches, false, false},  // no entry, not a wild
      // The wild (index 11) has its own entry "12": judged by it, never flagged as a wild.
      {1, 11, &matches, false, true},
      {2, 11, &matches, false, false},
      // Without its own entry a wild wins where a counted match reaches its reel.
      {2, 11, &zeroCount, true, false},
      {9, 12, &matches, false, false},
  };
  for (const Case& c : cases) {
    const CellVerdict v = EvaluateCell(c.reel, c.symbol, *c.matches);
    EXPECT_EQ(v.wild, c.wild) << "reel " << c.reel << " symbol " << c.symbol;
    EXPECT_EQ(v.winning, c.winning) << "reel " << c.reel << " symbol " << c.symbol;
  }
}

TEST(CellEvaluationTest, WildOnReelTwoNeedsACountedMatchOfThreeReels) {
  struct Case {
    SymbolMatchMap matches;
    bool winning;
  };
  const Case cases[] = {
      {{{"1", {1, 3}}}, true},
      {{{"1", {1, 2}}}, false},
      {{{"1", {0, 5}}}, false},
      {{{"1", {0, 5}}, {"4", {2, 4}}}, true},
      {{}, false},
  };
  for (const Case& c : cases) {
    const CellVerdict v = EvaluateCell(2, reel::kWild, c.matches);
    EXPECT_TRUE(v.wild);
    EXPECT_EQ(v.winning, c.winning) << c.matches.size();
  }
}

TEST(IconSizeTest, TableAndFallback) {
  struct Case {
    int index;
    Scale3 size;
  };
  const Case cases[] = {{0, {0.48f, 0.8f, 1}},  {3, {0.675f, 0.75f, 1}}, {10, {1.2f, 1.05f, 1}},
                        {11, {1.05f, 1.0f, 1}}, {12, {1.12f, 1.35f, 1}}, {13, {1, 1, 1}},
                        {-1, {1, 1, 1}}};
  for (const Case& c : cases) EXPECT_EQ(IconSize(c.index), c.size) << c.index;
}

TEST(MatrixTest, SizedFromTheMessageAndShiftedToZeroBased) {
  const Matrix m = ConvertListToMatrix({{1, 13, 2}, {12, 11, 10, 99}}, true);
  ASSERT_EQ(m.Reels(), 2);
  ASSERT_EQ(m.Cells(), 3);
  EXPECT_EQ(m.At(0, 1), 12);
  EXPECT_EQ(m.At(1, 2), 9);
  EXPECT_FALSE(m.Contains(1, 3));
  EXPECT_EQ(ConvertListToMatrix({{5}}, false).At(0, 0), 5);
  EXPECT_THROW(ConvertListToMatrix({}, true), std::runtime_error);
  EXPECT_THROW(ConvertListToMatrix({{1, 2}, {3}}, true), std::runtime_error);
}

TEST(NumberTextTest, FormatsAndReadsLabels) {
  EXPECT_EQ(FormatNumber(1500), "1500");
  EXPECT_EQ(FormatNumber(1500.5), "1500.5");
  EXPECT_EQ(FormatNumber(-80), "-80");
  EXPECT_EQ(FormatNumber(1e20), "100000000000000000000");
  EXPECT_EQ(FormatFloat(1500.6f), "1500.6");
  EXPECT_EQ(FormatThousands(1234567.8), "1,234,568");
  // Sums keep the digits of a double and drop its binary noise.
  struct Sum {
    double value;
    const char* text;
  };
  const Sum sums[] = {{16777216.0 + 3, "16777219"},
                      {SingleAsDecimal(807.2f) + SingleAsDecimal(100.1f), "907.3"},
                      {0.1 + 0.2, "0.3"},
                      {-0.0, "0"},
                      {1e20, "100000000000000000000"},
                      {123456789012.25, "123456789012.25"}};
  for (const Sum& c : sums) EXPECT_EQ(FormatSum(c.value), c.text) << c.value;
  EXPECT_EQ(SingleAsDecimal(807.2f), 807.2);
  EXPECT_EQ(FormatThousands(999), "999");
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {{"70", 70},
                        {" 1,500.5 ", 1500.5},
                        {"+3", 3},
                        {"-80", -80},
                        {"", std::nullopt},
                        {"abc", std::nullopt},
                        {"12x", std::nullopt},
                        {"nan", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
}

TEST(ReelMathTest, Curves) {
  EXPECT_FLOAT_EQ(EaseOutCubic(0.5f), 0.875f);
  EXPECT_FLOAT_EQ(EaseOutBack(1), 1);
  EXPECT_GT(EaseOutBack(0.7f), 1);  // the back curve overshoots before the end
  // Critically damped: from the overshoot it approaches the rest position without passing it.
  float y = reel::kOvershootPosition, v = 0;
  int frames = 0;
  while (std::fabs(y - reel::kRestPosition) > reel::kRestTolerance && frames < 1000) {
    y = SmoothDamp(y, reel::kRestPosition, v, reel::kSettleSmoothTime, 1.0f / 60);
    EXPECT_LE(y, reel::kRestPosition);
    ++frames;
  }
  EXPECT_GT(frames, 10);
  EXPECT_LT(frames, 60);
}

}  // namespace
}  // namespace buffalo
