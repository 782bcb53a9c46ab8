// The cabinet's reels and win presentation: stop times, what holds a reel back, the scatter
// boost, symbol sizes, cell judging, wild multipliers and the tier sequences.
#include "buffalo/win_sequence_skipper.h"
#include "cabinet_fixture.h"

namespace cabinet::testing {
namespace {

using ReelsTest = CabinetTest;

float Y(SlotMachineController* slot, int r) {
  return slot->contentTransforms[r]->anchoredPosition.y;
}

// A reel that has stopped is at or near its rest position, never back near the top.
bool Stopped(SlotMachineController* slot, int r) {
  return Y(slot, r) < 200;
}

TEST_F(ReelsTest, ReelsStopInOrderAtTheirStopTimes) {
  Connect();
  Send(Result(PlainGrid()));
  t.Frames(1);  // the roll starts as the result is applied
  const float stops[] = {0.85f, 1.1f, 1.35f, 1.6f, 1.85f};
  float now = 0;
  for (int r = 0; r < 5; ++r) {
    t.Seconds(stops[r] - 0.05f - now);
    now = stops[r] - 0.05f;
    EXPECT_FALSE(Stopped(slot, r)) << "reel " << r << " before its stop";
    if (r > 0) {
      EXPECT_TRUE(Stopped(slot, r - 1)) << "reel " << r - 1;
    }
  }
  ASSERT_TRUE(UntilIdle());
  for (int r = 0; r < 5; ++r) EXPECT_NEAR(Y(slot, r), 177, 0.5f);
}

TEST_F(ReelsTest, AWaitingRequestHoldsTheReelsPastTheirStopTimes) {
  Connect();
  Send(Result(PlainGrid()));
  t.Frames(1);
  manager->waitingForServerResponse = true;
  slot->forceStopRolling = true;  // hurrying does not stop a reel while a request waits
  t.Seconds(3);
  for (int r = 0; r < 5; ++r) EXPECT_FALSE(Stopped(slot, r)) << r;
  manager->waitingForServerResponse = false;
  t.Seconds(0.15f);
  for (int r = 0; r < 5; ++r) EXPECT_TRUE(Stopped(slot, r)) << r;
}

TEST_F(ReelsTest, TwoScattersBoostTheLaterReelsOnce) {
  Connect();
  Grid grid = PlainGrid();
  grid[0][1] = 13;
  grid[1][2] = 13;
  Send(Result(grid));
  t.Frames(1);
  t.Seconds(1.15f);  // reel 1 has stopped and switched the boost on
  EXPECT_TRUE(slot->globalScatterBoostActive);
  EXPECT_EQ(slot->boostTriggerRow, 1);
  // Reel 2 now stops 1 s later, reel 4 3 s later.
  t.Seconds(2.3f - 1.15f);
  EXPECT_FALSE(Stopped(slot, 2));
  t.Seconds(0.15f);
  EXPECT_TRUE(Stopped(slot, 2));
  t.Seconds(4.75f - 2.45f);
  EXPECT_FALSE(Stopped(slot, 4));
  t.Seconds(0.15f);
  EXPECT_TRUE(Stopped(slot, 4));
  EXPECT_EQ(slot->scatterCount, 2);
  // The landed scatters grow to their table size.
  EXPECT_EQ(slot->CellImage(1)->transform().localScale, engine::Vector3(1.12f, 1.35f, 1));
}

TEST_F(ReelsTest, StopsShowTheResultWithTheCabinetSizesAndJudgeWilds) {
  Connect();
  Grid grid = PlainGrid();
  grid[0] = {2, 12, 3, 3};  // symbol 1 (0-based), a wild, symbol 2
  grid[1][0] = 12;
  grid[2][0] = 12;
  grid[3][0] = 12;
  grid[4][0] = 12;
  Json matches = {{"3", {{"count", 2}, {"rowCount", 3}}}};
  Send(Result(grid, 0, 1000, 0, matches));
  t.Frames(1);
  ASSERT_TRUE(t.TickUntil([&] { return slot->finalEffectStates.size() == 20; }, 600));
  engine::Image* one = slot->CellImage(0);
  EXPECT_EQ(one->sprite, slot->iconSprites[1]);
  EXPECT_EQ(one->transform().localScale, engine::Vector3(0.68f, 0.83f, 1));
  // Wilds without an entry of their own win on reels 0 to 2 only.
  const auto& wins = slot->finalEffectStates;
  EXPECT_TRUE(wins[1]);
  EXPECT_TRUE(wins[4]);
  EXPECT_TRUE(wins[8]);
  EXPECT_FALSE(wins[12]);
  EXPECT_FALSE(wins[16]);
  EXPECT_TRUE(slot->WildMultiplyersIndexes[12]);
  EXPECT_TRUE(wins[2]);   // symbol 2 on reel 0
  EXPECT_FALSE(wins[0]);  // symbol 1 has no entry
}

TEST_F(ReelsTest, WinTiersRunTheirSequences) {
  struct Case {
    double payout;
    const char* panel;
  };
  const Case cases[] = {
      {400, "BigWinPanel"}, {560, "SuperWinPanel"}, {808, "MegaWinPanel"}, {399, nullptr}};
  Connect(100000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payout);
    bool big = false, super = false, mega = false;
    Send(Result(PlainGrid(), c.payout, 100000));
    t.Frames(1);
    ASSERT_TRUE(t.TickUntil(
        [&] {
          big |= slot->BigWinPanel->activeSelf();
          super |= slot->SuperWinPanel->activeSelf();
          mega |= slot->MegaWinPanel->activeSelf();
          return !slot->isRolling && slot->rollFinished && !slot->IsWinAnimationPlaying() &&
                 !slot->BigWinPanel->activeSelf() && !slot->SuperWinPanel->activeSelf() &&
                 !slot->MegaWinPanel->activeSelf();
        },
        60 * 20));
    const std::string shown = big     ? "BigWinPanel"
                              : super ? "SuperWinPanel"
                              : mega  ? "MegaWinPanel"
                                      : "";
    EXPECT_EQ(shown, c.panel ? c.panel : "");
    EXPECT_EQ(int(big) + int(super) + int(mega), c.panel ? 1 : 0);
    if (c.panel) {
      EXPECT_EQ(slot->BigWinText->text + slot->SuperWinText->text + slot->MegaWinText->text,
                std::to_string(static_cast<int>(c.payout)));
    }
    slot->BigWinText->text = slot->SuperWinText->text = slot->MegaWinText->text = "";
    t.Seconds(1.5f);
  }
}

TEST_F(ReelsTest, TheCountTakesFourSecondsAndASkipShowsTheFinalAmount) {
  Connect(100000);
  Send(Result(PlainGrid(), 808, 100000));
  t.Frames(1);
  ASSERT_TRUE(t.TickUntil([&] { return slot->isWinActive; }, 600));
  t.Seconds(0.4f + 0.25f + 2.0f);  // opening, music lead, half the count
  const int halfway = std::stoi(slot->MegaWinText->text);
  EXPECT_NEAR(halfway, 404, 15);
  const int endWins = Count("end_win");
  buffalo::WinSequenceSkipper::SkipRequested = true;
  t.Frames(2);
  EXPECT_EQ(slot->MegaWinText->text, "808");
  EXPECT_EQ(Count("end_win"), endWins + 2);  // at the skip and at the count's end
  // The end part clears the win flags on its own.
  ASSERT_TRUE(
      t.TickUntil([&] { return !slot->isWinActive && !slot->MegaWinPanel->activeSelf(); }, 300));
  // A tap during a sequence hurries the next roll.
  EXPECT_FALSE(slot->forceStopRolling);
}

TEST_F(ReelsTest, FreeGameWildsShowTheirMultipliersInStopOrder) {
  Connect(1000);
  Grid wilds = PlainGrid();
  wilds[0][2] = 12;
  wilds[1][1] = 12;
  Json matches = {{"5", {{"count", 3}, {"rowCount", 3}}}};
  Json block = Result(PlainGrid(), 0, 1000, 0, nullptr, 8, Json::array());
  for (int k = 0; k < 8; ++k)
    block["freeGrids"].push_back(FreeGrid(k + 1, 0, wilds, {2, 3}, matches));
  Send(block);
  t.Frames(1);
  ASSERT_TRUE(
      t.TickUntil([&] { return slot->freegCount == 1 && slot->playingFreeGames; }, 60 * 20));
  ASSERT_TRUE(t.TickUntil([&] { return slot->WildMultiplyers3[5]->activeSelf(); }, 60 * 10));
  EXPECT_TRUE(slot->WildMultiplyers2[2]->activeSelf());
  EXPECT_FALSE(slot->WildMultiplyers3[2]->activeSelf());
  EXPECT_FALSE(slot->WildMultiplyers2[5]->activeSelf());
}

}  // namespace
}  // namespace cabinet::testing
