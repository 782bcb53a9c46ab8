// Free games: the intro panel, playing the queue out with its wild multipliers, the bar, the
// summary and the win labels, and automatic spinning handed back afterwards.
#include <functional>

#include "buffalo/win_rules.h"
#include "win_helpers.h"

namespace buffalo::testing {
namespace {

using FreeGamesTest = BuffaloTest;

TEST_F(FreeGamesTest, IntroOpensThePanelOfTheAwardSize) {
  struct Case {
    int count;
    int panel;
  };
  Connect(100000);
  EXPECT_EQ(game->FreeGamesPanel.size(), 3u);
  for (const Case& c : {Case{8, 0}, Case{15, 1}, Case{20, 2}, Case{10, 0}}) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(IntroPanelIndex(c.count), c.panel);
    game->scatterIndexs = {0, 9};
    game->BSMWinAmount = 320;
    game->StartRoutine(game->ShowFreeGameIntro(c.count));
    // The scatters of the triggering spin play first, for 3 s.
    EXPECT_TRUE(game->ScatterAnimation[9]->activeSelf());
    EXPECT_EQ(game->imageRows[2][2]->color.a, 0);
    t.Seconds(2.9f);
    for (auto* panel : game->FreeGamesPanel) EXPECT_FALSE(panel->activeSelf());
    t.Seconds(0.5f);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(game->FreeGamesPanel[k]->activeSelf(), k == c.panel) << k;
    EXPECT_EQ(Label(game->topTotalWinText), "320");
    EXPECT_EQ(Label(game->botTotalWinAmount), "320");
    t.Seconds(6);
    for (auto* panel : game->FreeGamesPanel) EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(game->ScatterAnimation[9]->activeSelf());
    EXPECT_EQ(game->imageRows[2][2]->color.a, 1);
  }
}

TEST_F(FreeGamesTest, PlaysTheQueueWithoutRequestsAndShowsTheTotals) {
  Connect(10000);
  // The second free game has wilds on reels 0..2 and multipliers [3, 2]; the third is a big win.
  Grid wilds = PlainGrid();
  wilds[0][0] = wilds[1][0] = wilds[2][0] = kWildNo;
  wilds[0][1] = wilds[1][1] = wilds[2][1] = kKing;
  const Json result =
      WithFreeGames(Result(PlainGrid(), 40, 10600), 3,
                    {FreeGrid(PlainGrid(), 60), FreeGrid(wilds, 100, {{"5", Match(3, 3)}}, {3, 2}),
                     FreeGrid(PlainGrid(), 400)});
  game->RequestSpin();
  Send(result);
  ASSERT_TRUE(t.TickUntil([&] { return game->isFreeGameRunning; }, 600));
  EXPECT_TRUE(game->StopSpinIcon->activeSelf());
  EXPECT_EQ(Label(game->topRemainingBalance), "9920");  // held back until the end

  ASSERT_TRUE(t.TickUntil([&] { return game->FreeGameBar->activeSelf(); }, 900));
  EXPECT_EQ(Label(game->TotalFreeGame), "3");
  EXPECT_EQ(Label(game->botTotalWinAmount), "40");
  EXPECT_EQ(Label(game->FreeGameTotalWinText), "40");

  // First free game: its win joins the total on the bottom label.
  ASSERT_TRUE(t.TickUntil([&] { return game->currentFreeGameIndex == 1; }, 60));
  EXPECT_EQ(Label(game->CurrentFreeGames), "1");
  EXPECT_TRUE(t.log.Contains("FREE GAME 1/3 | Queue Before=3"));
  EXPECT_TRUE(t.log.Contains("Queue After=2"));
  EXPECT_EQ(Label(game->topTotalWinText), "0");
  ASSERT_TRUE(t.TickUntil([&] { return Label(game->botTotalWinAmount) == "100"; }, 600));
  EXPECT_EQ(Label(game->topTotalWinText), "60");

  // Second: ×3 on the first winning wild, ×2 on the second, no mark on the third.
  t.audio().calls.clear();
  ASSERT_TRUE(t.TickUntil([&] { return game->currentFreeGameIndex == 2; }, 300));
  ASSERT_TRUE(t.TickUntil([&] { return game->WildAnimations[8]->activeSelf(); }, 900));
  EXPECT_TRUE(game->WildMultiplyers3[0]->activeSelf());
  EXPECT_FALSE(game->WildMultiplyers2[0]->activeSelf());
  EXPECT_TRUE(game->WildMultiplyers2[4]->activeSelf());
  EXPECT_FALSE(game->WildMultiplyers3[4]->activeSelf());
  EXPECT_FALSE(game->WildMultiplyers2[8]->activeSelf());
  EXPECT_FALSE(game->WildMultiplyers3[8]->activeSelf());
  EXPECT_EQ(Count("PlayOneShot coin_drop"), 2);
  ASSERT_TRUE(t.TickUntil([&] { return Label(game->botTotalWinAmount) == "200"; }, 600));

  // Third: the big win sequence writes the top label only.
  ASSERT_TRUE(t.TickUntil([&] { return game->BigWinPanel->activeSelf(); }, 600));
  EXPECT_EQ(Label(game->topTotalWinText), "400");
  EXPECT_EQ(Label(game->botTotalWinAmount), "200");
  ASSERT_TRUE(t.TickUntil([&] { return !game->BigWinPanel->activeSelf(); }, 900));
  EXPECT_EQ(Label(game->botTotalWinAmount), "200");
  ASSERT_TRUE(t.TickUntil([&] { return game->FreeGameTotalWin->activeSelf(); }, 600));
  EXPECT_EQ(Label(game->FreeGameTotalWinText), "600");
  EXPECT_EQ(Label(game->botTotalWinAmount), "600");

  ASSERT_TRUE(t.TickUntil([&] { return !game->isFreeGameRunning; }, 300));
  EXPECT_FALSE(game->FreeGameTotalWin->activeSelf());
  EXPECT_FALSE(game->FreeGameBar->activeSelf());
  EXPECT_FALSE(game->StopSpinIcon->activeSelf());
  EXPECT_EQ(Label(game->topRemainingBalance), "10600");
  EXPECT_EQ(Label(game->botTotalWinAmount), "600");
  EXPECT_TRUE(game->pendingFreeGames.empty());
  EXPECT_EQ(Requests().size(), 1u);  // every free game came from the queue
  EXPECT_FALSE(game->isSpinInProgress);
  EXPECT_TRUE(game->CanChangeBet());
}

TEST_F(FreeGamesTest, TotalsKeepTheDigitsTheSingleWinsLoseWhenAdded) {
  Connect(100000000);
  // Each win fits single precision; their sum 16777219.5 does not (it would show 16777220).
  const Json result = WithFreeGames(Result(PlainGrid(), 16777216, 116777136), 2,
                                    {FreeGrid(PlainGrid(), 3), FreeGrid(PlainGrid(), 0.5)});
  game->RequestSpin();
  Send(result);
  ASSERT_TRUE(t.TickUntil([&] { return game->FreeGameBar->activeSelf(); }, 60 * 30));
  EXPECT_EQ(Label(game->FreeGameTotalWinText), "16777216");
  ASSERT_TRUE(t.TickUntil([&] { return Label(game->botTotalWinAmount) == "16777219"; }, 600));
  EXPECT_EQ(Label(game->topTotalWinText), "3");
  ASSERT_TRUE(t.TickUntil([&] { return game->FreeGameTotalWin->activeSelf(); }, 600));
  EXPECT_EQ(Label(game->FreeGameTotalWinText), "16777219.5");
  EXPECT_EQ(Label(game->botTotalWinAmount), "16777219.5");
  EXPECT_EQ(Label(game->topTotalWinText), "0.5");
}

// Automatic spinning with free games awarded by spin `awardOn`: runs until the free games have
// ended and returns the number of spin requests sent by then (the resumed run's first included,
// as it starts at once).
struct AutoRun {
  int requestsWhenFreeGamesEnd = 0;
};

class FreeGamesAutoTest : public BuffaloTest {
 protected:
  AutoRun Run(void (BuffaloEverything::*start)(), int awardOn) {
    Connect(1000000);
    const Json plain = Result(PlainGrid(), 0, 1000000);
    const Json award = WithFreeGames(plain, 1, {FreeGrid(PlainGrid(), 0)});
    server()->onSent = [this, plain, award, awardOn](platform::FakeWebSocket& s,
                                                     const platform::SentWebSocketMessage&) {
      s.PeerSendText((++spins == awardOn ? award : plain).dump());
    };
    // Not (object->*member)(): g++ 12 with -fsanitize=undefined miscompiles that here.
    std::invoke(start, game);
    EXPECT_TRUE(t.TickUntil([&] { return game->isFreeGameRunning; }, 60 * 60));
    EXPECT_FALSE(game->isAutoSpinning);
    EXPECT_FALSE(game->CancelAutoSpin->activeSelf());
    EXPECT_TRUE(t.TickUntil([&] { return !game->isFreeGameRunning; }, 60 * 60));
    return {spins};
  }
  int spins = 0;
};

TEST_F(FreeGamesAutoTest, CountedRunGetsTheTriggeringSpinBack) {
  const AutoRun run = Run(&BuffaloEverything::StartAutoSpin10, 4);
  EXPECT_EQ(game->savedAutoSpinRemaining, 7);
  EXPECT_EQ(run.requestsWhenFreeGamesEnd, 5);
  EXPECT_TRUE(game->isAutoSpinning);
  EXPECT_EQ(game->autoSpinRemaining, 6);
  EXPECT_TRUE(game->CancelAutoSpin->activeSelf());
  t.Seconds(120);
  EXPECT_EQ(Requests().size(), 11u);
  EXPECT_FALSE(game->isAutoSpinning);
}

TEST_F(FreeGamesAutoTest, InfiniteRunResumes) {
  const AutoRun run = Run(&BuffaloEverything::StartFastInfiniteAutoSpin, 2);
  EXPECT_EQ(game->savedAutoSpinRemaining, -1);
  EXPECT_EQ(run.requestsWhenFreeGamesEnd, 3);
  EXPECT_TRUE(game->isAutoSpinning);
  EXPECT_TRUE(game->infiniteAutoSpin);
  EXPECT_TRUE(game->fastMode);
  t.Seconds(30);
  EXPECT_GE(Requests().size(), 10u);
  game->CancelAutoSpinMethod();
  EXPECT_FALSE(game->isAutoSpinning);
}

}  // namespace
}  // namespace buffalo::testing
