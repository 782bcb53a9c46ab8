// The reels: strips, stop times, the scatter boost and the cell records.
#include "buffalo_fixture.h"

namespace buffalo::testing {
namespace {

using ReelsTest = BuffaloTest;
constexpr float kDt = 1.0f / 60.0f;

TEST_F(ReelsTest, StripsHoldFifteenSizedImages) {
  t.Frames(1);
  ASSERT_EQ(game->imageRows.size(), 5u);
  for (const auto& row : game->imageRows) {
    ASSERT_EQ(row.size(), 15u);
    for (engine::Image* image : row) {
      const auto found =
          std::find(game->iconSprites.begin(), game->iconSprites.end(), image->sprite);
      ASSERT_NE(found, game->iconSprites.end());
      const Scale3 size = IconSize(static_cast<int>(found - game->iconSprites.begin()));
      EXPECT_EQ(image->transform().localScale, engine::Vector3(size.x, size.y, size.z));
    }
  }
}

TEST_F(ReelsTest, ShuffleRepeatsTheFirstWindowAtTheEnd) {
  t.Frames(1);
  ASSERT_EQ(game->imageRows.size(), 5u);
  for (int round = 0; round < 5; ++round) {
    game->ShuffleIcons(2);
    const auto& row = game->imageRows[2];
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(row[11 + i]->sprite, row[i]->sprite);
      EXPECT_EQ(row[11 + i]->transform().localScale, row[i]->transform().localScale);
    }
  }
}

TEST_F(ReelsTest, StopTimesNormalHurriedAndLate) {
  struct Case {
    const char* name;
    bool hurry;
    float answerAfter;  // seconds before the server answers
    float expected[5];
  };
  const Case cases[] = {
      {"normal", false, 0, {0.7f, 0.95f, 1.2f, 1.45f, 1.7f}},
      {"hurried", true, 0, {0.315f, 0.4275f, 0.54f, 0.6525f, 0.765f}},
      // Every reel past its stop time stops on the frame the answer is handled.
      {"answer after 2 s", false, 2.0f, {2 + kDt, 2 + kDt, 2 + kDt, 2 + kDt, 2 + kDt}},
  };
  Connect(100000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->RequestSpin();
    if (c.hurry) {
      game->EnableFastSpin();
      game->EnableFastSpin();  // twice is once
    }
    if (c.answerAfter > 0) t.Seconds(c.answerAfter);
    Send(Result(PlainGrid(), 0, 100000));
    t.Seconds(5);
    EXPECT_FALSE(game->isSpinInProgress);
    EXPECT_FALSE(game->temporaryFastSpin);
    for (int r = 0; r < 5; ++r) {
      EXPECT_GE(game->reelMotions[r].stoppedAt, c.expected[r] - 1e-4f) << "reel " << r;
      EXPECT_LT(game->reelMotions[r].stoppedAt, c.expected[r] + kDt + 1e-3f) << "reel " << r;
    }
    // Settled at rest after the overshoot.
    for (auto* strip : game->contentTransforms) EXPECT_NEAR(strip->anchoredPosition.y, 177, 0.5f);
  }
}

TEST_F(ReelsTest, HurriedReelsApproachTwoAndAHalfTimesTheSpeed) {
  Connect(100000);
  game->RequestSpin();
  t.Seconds(0.9f);
  EXPECT_NEAR(game->reelMotions[4].currentScrollSpeed, 300, 2);
  game->EnableFastSpin();
  t.Seconds(0.9f);  // still no answer: the reels keep rolling
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(game->reelMotions[r].targetScrollSpeed, 300);
    EXPECT_NEAR(game->reelMotions[r].currentScrollSpeed, 750, 5);
  }
}

TEST_F(ReelsTest, ScatterBoostSlowsTheLaterReelsDown) {
  struct Case {
    const char* name;
    int firstReel, secondReel;
    int triggerRow;
    float target[5];
    float stops[5];
    int longSounds;
  };
  const Case cases[] = {
      {"reels 0 and 2", 0, 2, 2, {300, 300, 300, 2300, 4300}, {0.7f, 0.95f, 1.2f, 2.45f, 3.7f}, 2},
      {"second on the last reel",
       1,
       4,
       4,
       {300, 300, 300, 300, 300},
       {0.7f, 0.95f, 1.2f, 1.45f, 1.7f},
       0},
  };
  Connect(100000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.audio().calls.clear();
    Grid grid = PlainGrid();
    grid[c.firstReel][0] = 13;
    grid[c.secondReel][1] = 13;
    game->RequestSpin();
    Send(Result(grid, 0, 100000));
    t.Seconds(6);
    ASSERT_FALSE(game->isSpinInProgress);
    EXPECT_TRUE(game->globalScatterBoostActive);
    EXPECT_EQ(game->boostTriggerRow, c.triggerRow);
    for (int r = 0; r < 5; ++r) {
      EXPECT_EQ(game->reelMotions[r].targetScrollSpeed, c.target[r]) << "reel " << r;
      EXPECT_GE(game->reelMotions[r].stoppedAt, c.stops[r] - 1e-4f) << "reel " << r;
      EXPECT_LT(game->reelMotions[r].stoppedAt, c.stops[r] + kDt + 1e-3f) << "reel " << r;
    }
    EXPECT_EQ(Count("PlayOneShot scatter"), c.longSounds);
    EXPECT_EQ(Count("PlayOneShot coin_drop"), 2);
    EXPECT_EQ(Count("PlayOneShot reel_stop"), 5);
    EXPECT_EQ(game->scatterIndexs,
              (std::vector<int32_t>{4 * c.firstReel + 0, 4 * c.secondReel + 1}));
    // Landed scatters grow to their resting size.
    const auto& row = game->imageRows[c.secondReel];
    EXPECT_EQ(row[2]->transform().localScale, engine::Vector3(1.12f, 1.35f, 1));
  }
}

TEST_F(ReelsTest, StoppingCellsFillTheRecords) {
  Connect(100000);
  Grid grid = PlainGrid();
  grid[0][0] = grid[1][0] = grid[2][0] = 11;  // buffalo on reels 0..2
  grid[1][1] = 12;                            // a wild with no entry of its own
  grid[3][1] = 12;                            // a wild beyond the win's reels
  grid[3][2] = grid[4][3] = 13;               // two scatters, no scatter win
  const Json matches = {{"11", {{"count", 3}, {"rowCount", 3}}}};
  game->RequestSpin();
  Send(Result(grid, 40, 100040, 0, matches));
  t.Seconds(1.3f);  // reels 0..2 have stopped
  EXPECT_EQ(game->bullwincount, 3);
  EXPECT_EQ(game->bullWinIndexes, (std::vector<int32_t>{0, 4, 8}));
  t.Seconds(3);
  ASSERT_FALSE(game->isSpinInProgress);

  std::vector<bool> winning(20, false), wild(20, false);
  winning[0] = winning[4] = winning[5] = winning[8] = true;
  wild[5] = wild[13] = true;
  EXPECT_EQ(game->finalEffectStates, winning);
  EXPECT_EQ(game->WildMultiplyersIndexes, wild);
  EXPECT_EQ(game->winningSymbolImages,
            (std::vector<engine::Image*>{game->imageRows[0][1], game->imageRows[1][1],
                                         game->imageRows[2][1]}));
  EXPECT_EQ(game->scatterIndexs, (std::vector<int32_t>{14, 19}));
  EXPECT_EQ(game->globalScatterCount, 2);
  // The post-roll used and cleared the buffalo records, marked the winners and showed the
  // balances and the win it had held back.
  EXPECT_EQ(game->bullwincount, 0);
  EXPECT_TRUE(game->bullWinIndexes.empty());
  for (int c = 0; c < 20; ++c) EXPECT_EQ(game->symbolEffects[c]->activeSelf(), winning[c]) << c;
  EXPECT_EQ(Label(game->topRemainingBalance), "100040");
  EXPECT_EQ(Label(game->topTotalWinText), "40");
  EXPECT_EQ(Label(game->botTotalWinAmount), "40");

  // The next spin clears every effect and restores the strip images.
  game->imageRows[1][2]->SetEnabled(false);
  game->imageRows[1][2]->color.a = 0;
  game->RequestSpin();
  for (auto* effect : game->symbolEffects) EXPECT_FALSE(effect->activeSelf());
  EXPECT_TRUE(game->imageRows[1][2]->enabled());
  EXPECT_EQ(game->imageRows[1][2]->color.a, 1);
  EXPECT_TRUE(game->finalEffectStates.empty());
  EXPECT_EQ(game->boostTriggerRow, -1);
}

}  // namespace
}  // namespace buffalo::testing
