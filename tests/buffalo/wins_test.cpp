// Win presentation: buffalo wins, win groups, the all-winner blink and the group cycle, the tier
// sequences with their count-ups and the skip.
#include <cmath>

#include "buffalo/number_text.h"
#include "buffalo/win_rules.h"
#include "buffalo/win_sequence_skipper.h"
#include "widgets/popup_animation.h"
#include "win_helpers.h"

namespace buffalo::testing {
namespace {

using WinsTest = BuffaloTest;
constexpr float kDt = 1.0f / 60.0f;

TEST(WinRules, TierBoundaries) {
  struct Case {
    double win;
    int32_t bet;
    WinTier tier;
  };
  const Case cases[] = {
      {399.2, 80, WinTier::None},     {400, 80, WinTier::Big},         {559.99, 80, WinTier::Big},
      {560, 80, WinTier::Super},      {807.99, 80, WinTier::Super},    {808, 80, WinTier::Mega},
      {404000, 40000, WinTier::Mega}, {403999, 40000, WinTier::Super}, {4848, 480, WinTier::Mega},
      {100, 0, WinTier::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WinTierFor(c.win, c.bet), c.tier) << c.win << " on " << c.bet;
  using widgets::PopUpScale;  // the tier panels open with the shared pop-up curve
  EXPECT_EQ(PopUpScale(0, 0.4f), 0);
  EXPECT_FLOAT_EQ(PopUpScale(0.2f, 0.4f), 0.5f);
  EXPECT_LT(PopUpScale(0.3f, 0.4f), 1);
  EXPECT_EQ(PopUpScale(0.5f, 0.4f), 1);
}

TEST(WinRules, GroupsKeepTheOrderSymbolsFirstWon) {
  SymbolWinGroups groups;
  groups.Add(7, 3);
  groups.Add(2, 4);
  groups.Add(7, 9);
  groups.AddToAll({5});
  EXPECT_EQ(groups.Keys(), (std::vector<int32_t>{7, 2}));
  EXPECT_EQ(*groups.Find(7), (std::vector<int32_t>{3, 9, 5}));
  EXPECT_EQ(*groups.Find(2), (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(groups.Find(1), nullptr);
}

TEST_F(WinsTest, WinGroupsFromTheCellRecords) {
  struct Case {
    const char* name;
    std::vector<int> symbols;  // 0-based, per cell of reels 0..1
    std::vector<int> winning;  // cell numbers
    std::vector<std::pair<int32_t, std::vector<int32_t>>> groups;
  };
  const Case cases[] = {
      {"wilds join every group",
       {4, 0, 11, 0, 4, 6, 0, 6},
       {0, 2, 4, 5, 7},
       {{4, {0, 4, 2}}, {6, {5, 7, 2}}}},
      {"scatters make no group", {12, 0, 0, 0, 12, 0, 0, 0}, {0, 4}, {}},
      {"wilds alone make no group", {11, 0, 0, 0, 11, 0, 0, 0}, {0, 4}, {}},
  };
  t.Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->LatestMatrix = Matrix(2, 4);
    game->finalEffectStates.assign(8, false);
    for (int i = 0; i < 8; ++i) game->LatestMatrix.Set(i / 4, i % 4, c.symbols[i]);
    for (int i : c.winning) game->finalEffectStates[i] = true;
    game->BuildSymbolWinGroups();
    EXPECT_EQ(game->symbolWinGroups.groups(), c.groups);
  }
}

TEST_F(WinsTest, ThreeBuffaloCellsAnimateTwoDoNot) {
  struct Case {
    int buffaloReels;
    bool animated;
  };
  Connect(100000);
  for (const Case& c : {Case{2, false}, Case{3, true}}) {
    SCOPED_TRACE(c.buffaloReels);
    t.audio().calls.clear();
    Grid grid = PlainGrid();
    for (int r = 0; r < c.buffaloReels; ++r) grid[r][0] = kBuffaloNo;
    game->RequestSpin();
    Send(Result(grid, 10, 100000, 0, {{"11", Match(1, 3)}}));
    ASSERT_TRUE(t.TickUntil([&] { return !game->isSpinInProgress; }, 600));
    for (int r = 0; r < 3; ++r) {
      const bool shown = c.animated && r < c.buffaloReels;
      EXPECT_EQ(game->bullWinAnimations[4 * r]->activeSelf(), shown) << "reel " << r;
      EXPECT_EQ(game->imageRows[r][1]->enabled(), !shown) << "reel " << r;
    }
    EXPECT_EQ(Count("PlayOneShot buffalo"), c.animated ? 1 : 0);
    EXPECT_EQ(game->bullwincount, 0);
    EXPECT_TRUE(game->bullWinIndexes.empty());
  }
}

TEST_F(WinsTest, ScatterOnlyWinsShowTheirFramesButNoCycle) {
  Connect(100000);
  Grid grid = PlainGrid();
  grid[0][0] = grid[1][1] = grid[2][2] = kScatterNo;
  game->RequestSpin();
  Send(Result(grid, 160, 100000, 0, {{"13", Match(3, 3)}}));
  ASSERT_TRUE(t.TickUntil([&] { return !game->isSpinInProgress; }, 900));
  EXPECT_TRUE(game->symbolWinGroups.empty());
  t.Seconds(4);
  EXPECT_FALSE(game->pulsingAllWinners);
  EXPECT_FALSE(game->symbolGroupLoopHandle.valid());
  EXPECT_FALSE(game->groupPulseHandle.valid());
  for (int c : {0, 5, 10}) EXPECT_TRUE(game->symbolEffects[c]->activeSelf()) << c;
}

TEST_F(WinsTest, AllWinnersBlinkThenOneGroupRepeatsEveryThreeSeconds) {
  Connect(100000);
  Grid grid = PlainGrid();
  grid[0][0] = grid[1][0] = grid[2][0] = kKing;
  game->RequestSpin();
  Send(Result(grid, 20, 100000, 0, {{"5", Match(1, 3)}}));
  ASSERT_TRUE(t.TickUntil([&] { return game->pulsingAllWinners; }, 600));
  engine::Image* king = game->imageRows[1][1];
  EXPECT_EQ(game->pulseRoutines.size(), 3u);
  EXPECT_EQ(king->color.a, 0);
  t.Seconds(0.75f);
  EXPECT_EQ(king->color.a, 1);

  ASSERT_TRUE(t.TickUntil([&] { return game->symbolGroupLoopHandle.valid(); }, 400));
  EXPECT_FALSE(game->pulsingAllWinners);
  EXPECT_TRUE(game->pulseRoutines.empty());
  std::vector<engine::RoutineHandle> blinks;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    t.Frames(2);
    ASSERT_TRUE(game->groupPulseHandle.valid());
    blinks.push_back(game->groupPulseHandle);
    for (int c = 0; c < 20; ++c)
      EXPECT_EQ(game->symbolEffects[c]->activeSelf(), c == 0 || c == 4 || c == 8) << c;
    EXPECT_EQ(king->color.a, 0);  // the blink starts over with each showing
    t.Seconds(3 - 2 * kDt);
  }
  EXPECT_NE(blinks[0], blinks[1]);
  EXPECT_NE(blinks[1], blinks[2]);

  // The next spin ends the cycle and its blink.
  game->RequestSpin();
  EXPECT_FALSE(game->symbolGroupLoopHandle.valid());
  EXPECT_FALSE(game->IsRoutineRunning(blinks[2]));
  EXPECT_EQ(king->color.a, 1);
}

TEST_F(WinsTest, TierPanelsCountOverTheirDurations) {
  struct Case {
    double times;  // the win in bets
    const char* panel;
    float duration;
  };
  const Case cases[] = {
      {4.99, nullptr, 0},          {5, "BigWinPanel", 4},     {7, "SuperWinPanel", 5},
      {10.09, "SuperWinPanel", 5}, {10.1, "MegaWinPanel", 6},
  };
  Connect(1000000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.times);
    const double win = 80 * c.times;
    game->RequestSpin();
    Send(Result(PlainGrid(), win, 1000000));
    ASSERT_TRUE(
        t.TickUntil([&] { return game->AnyTierPanelShown() || !game->isSpinInProgress; }, 600));
    if (!c.panel) {
      EXPECT_FALSE(game->AnyTierPanelShown());
      continue;
    }
    std::vector<std::string> shown;
    for (auto* panel : {game->BigWinPanel, game->SuperWinPanel, game->MegaWinPanel})
      if (panel->activeSelf()) shown.push_back(panel->name);
    EXPECT_EQ(shown, std::vector<std::string>{c.panel});
    engine::GameObject* panel =
        engine::GameObject::FindByPath(std::string("BuffaloEverything/") + c.panel, true);
    ASSERT_NE(panel, nullptr);
    engine::Text* label = panel->GetComponentInChildren<engine::Text>(true);
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(Label(game->topTotalWinText), FormatFloat(static_cast<float>(win)));
    const double opened = Now();
    const std::string final = FormatNumber(std::floor(static_cast<float>(win)));
    ASSERT_TRUE(t.TickUntil([&] { return label->text == final; }, 600));
    // Opening 0.4 s, music lead 0.25 s, then the count.
    EXPECT_NEAR(Now() - opened, 0.65 + c.duration, 3 * kDt);
    EXPECT_TRUE(game->winMusicPlaying);
    ASSERT_TRUE(t.TickUntil([&] { return !game->isSpinInProgress; }, 600));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(game->winMusicPlaying);
  }
}

TEST_F(WinsTest, SkipDuringTheCountShowsTheFinalAmount) {
  Connect(100000);
  const auto bigWinLabelAfter = [&](float seconds, bool skip) {
    t.audio().calls.clear();
    game->RequestSpin();
    Send(Result(PlainGrid(), 400, 100000));
    EXPECT_TRUE(t.TickUntil([&] { return game->BigWinPanel->activeSelf(); }, 600));
    t.Seconds(seconds);
    const std::string counted = game->BigWinText->text;
    if (skip) {
      engine::PointerEvent click;
      game->BigWinPanel->GetComponent<WinSequenceSkipper>()->OnPointerClick(click);
      EXPECT_EQ(Count("Stop win_loop"), 1);  // the music stops with the click
      t.Frames(1);
    }
    return counted;
  };

  const std::string before = bigWinLabelAfter(1.65f, true);
  EXPECT_NEAR(std::stod(before), 100, 5);  // a quarter of the 4 s count
  EXPECT_EQ(game->BigWinText->text, "400");
  EXPECT_EQ(Label(game->topTotalWinText), "400");
  // Once as the count is cut short, once more as the sequence goes on to its end.
  EXPECT_EQ(Count("PlayOneShot end_win"), 2);
  EXPECT_FALSE(game->winMusicPlaying);
  ASSERT_TRUE(t.TickUntil([&] { return !game->isSpinInProgress; }, 200));
  EXPECT_EQ(Count("PlayOneShot end_win"), 2);
  EXPECT_FALSE(game->BigWinPanel->activeSelf());

  // A skip left over from that sequence does not cut the next one short.
  EXPECT_TRUE(WinSequenceSkipper::SkipRequested);
  EXPECT_NEAR(std::stod(bigWinLabelAfter(2.65f, false)), 200, 5);
  ASSERT_TRUE(t.TickUntil([&] { return !game->isSpinInProgress; }, 600));
  EXPECT_EQ(Count("PlayOneShot end_win"), 1);
}

}  // namespace
}  // namespace buffalo::testing
