// The cabinet's own rules, apart from the screen.
#include <gtest/gtest.h>

#include "cabinet/cabinet_rules.h"

namespace cabinet {
namespace {

// The expected times run 0.25 s apart from 0.85 s, so reel 4 stops at 0.85 + 4 x 0.25 = 1.85 s.
TEST(CabinetRulesTest, StopTimesAndReelConstants) {
  const float expected[] = {0.85f, 1.1f, 1.35f, 1.6f, 1.85f};
  for (int r = 0; r < 5; ++r) EXPECT_FLOAT_EQ(StopTime(r), expected[r]) << "reel " << r;
  EXPECT_EQ(reel::kTopPosition, 1650);
  EXPECT_EQ(reel::kScrollSpeed, 300);
  EXPECT_EQ(reel::kRestPosition, 177);
}

TEST(CabinetRulesTest, SymbolOneIsNarrowerThanBuffalosAndTheRestMatch) {
  EXPECT_EQ(IconSize(1), (Scale3{0.68f, 0.83f, 1}));
  EXPECT_NE(IconSize(1), buffalo::IconSize(1));
  for (int s : {0, 2, 3, 4, 5, 6, 9, 10, 11, 12}) EXPECT_EQ(IconSize(s), buffalo::IconSize(s));
  EXPECT_EQ(IconSize(12), (Scale3{1.12f, 1.35f, 1}));
  // Symbols are 0-based and end at 12. An index one past either end gives a default Scale3, so a
  // bad symbol is not an out-of-range read.
  EXPECT_EQ(IconSize(13), Scale3{});
  EXPECT_EQ(IconSize(-1), Scale3{});
}

TEST(CabinetRulesTest, WinTiersAgainstTheBet) {
  struct Case {
    float win;
    int bet;
    WinTier tier;
  };
  // The lower bound of a tier belongs to it: at a bet of 80, Big starts at 5 times the bet (400),
  // Super at 7 times (560) and Mega at 10.1 times (808). A bet of zero with no win must come out
  // as None.
  const Case cases[] = {
      {399, 80, WinTier::None},   {400, 80, WinTier::Big},      {559.9f, 80, WinTier::Big},
      {560, 80, WinTier::Super},  {807.9f, 80, WinTier::Super}, {808, 80, WinTier::Mega},
      {40000, 80, WinTier::Mega}, {0, 80, WinTier::None},       {0, 0, WinTier::None},
  };
  for (const Case& c : cases) EXPECT_EQ(WinTierFor(c.win, c.bet), c.tier) << c.win;
}

TEST(CabinetRulesTest, EveryAutoSpinChoice) {
  struct Case {
    int count;
    AutoSpinSetting setting;
  };
  // Negative counts choose endless play, and only -2 also sets the fast flag. A count without a
  // mode of its own, such as 7, keeps its number but gets mode None.
  const Case cases[] = {
      {-2, {AutoSpinMode::Infinite, 0, true}},     {-1, {AutoSpinMode::Infinite, 0, false}},
      {10, {AutoSpinMode::Count10, 10, false}},    {50, {AutoSpinMode::Count50, 50, false}},
      {100, {AutoSpinMode::Count100, 100, false}}, {500, {AutoSpinMode::Count500, 500, false}},
      {0, {AutoSpinMode::None, 0, false}},         {7, {AutoSpinMode::None, 7, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(AutoSpinSettingFor(c.count), c.setting) << c.count;
}

TEST(CabinetRulesTest, BlockTotalsTruncateEachGameOnlyForAutoSpin) {
  buffalo::SpinResponse result;
  result.payout = 10.5f;
  for (float payout : {1.75f, 2.5f, 0.0f}) {
    buffalo::FreeSpinGrid grid;
    grid.payout = payout;
    result.freeGrids.push_back(grid);
  }
  // The plain total keeps every fraction: 10.5 + 1.75 + 2.5 + 0 = 14.75. For auto-spin each game
  // is cut to whole units first while the block's own payout keeps its half: 10.5 + 1 + 2 + 0 =
  // 13.5.
  EXPECT_DOUBLE_EQ(FreeGameBlockTotal(result, false), 14.75);
  EXPECT_DOUBLE_EQ(FreeGameBlockTotal(result, true), 13.5);
}

TEST(CabinetRulesTest, CountUpIntroPausesAndTheIgnoredSpinLine) {
  EXPECT_EQ(CountUpValue(999, 0, 4), 0);
  // Halfway through four seconds the value is 499.5, which is cut to 499. Past the end the count
  // stays at its target.
  EXPECT_EQ(CountUpValue(999, 2, 4), 499);
  EXPECT_EQ(CountUpValue(999, 9, 4), 999);
  EXPECT_EQ(IntroPanelIndex(8), 0);
  EXPECT_EQ(IntroPanelIndex(15), 1);
  EXPECT_EQ(IntroPanelIndex(20), 2);
  EXPECT_EQ(IntroPanelIndex(10), std::nullopt);
  // The pause grows with the win: 400 on a bet of 80 is a Big win and waits longest, a smaller win
  // waits 0.5 s and no win 0.3 s.
  EXPECT_FLOAT_EQ(ForcedRunPause(400, 80), 0.8f);
  EXPECT_FLOAT_EQ(ForcedRunPause(1, 80), 0.5f);
  EXPECT_FLOAT_EQ(ForcedRunPause(0, 80), 0.3f);
  // The last flag is printed without a name. Here it is the one that blocks, since the other three
  // already have the values they need.
  EXPECT_EQ(SentBetIgnoredText(true, false, false, false),
            "⛔ SentBet ignored because -> ((need true)stopmanyspins=True,(need false)isRolling="
            "False, (need false)postRollProcessing=False, need true False");
  // The cut goes towards zero, so -3.9 gives -3 and not -4. Values too large for 32 bits stop at
  // the largest int.
  EXPECT_EQ(TruncateToInt32(-3.9), -3);
  EXPECT_EQ(TruncateToInt32(1e12), 2147483647);
}

}  // namespace
}  // namespace cabinet
