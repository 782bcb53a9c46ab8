// The cabinet's spin flow: the spin button, the time-out, auto-spin, the forced run and the
// watchdog.
#include "cabinet_fixture.h"

namespace cabinet::testing {
namespace {

using SpinFlowTest = CabinetTest;

TEST_F(SpinFlowTest, ASpinLowersTheLabelAtOnceAndTheResultReplacesItAfterTheRoll) {
  Connect(100);
  manager->SentBet();
  t.Frames(1);
  // The bet of 80 comes off the label before any answer has arrived: 100 - 80 = 20.
  EXPECT_EQ(manager->RemainingBalance->text, "20");
  EXPECT_TRUE(slot->Stopspin->activeSelf());
  const std::vector<Json> sent = Requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0],
            (Json{{"event", "spin"}, {"userId", "U1"}, {"bet", 80}, {"type", "MAIN_BALANCE"}}));
  // A press while the request is out is refused with the locks in the log.
  manager->SentBet();
  EXPECT_TRUE(t.log.Contains("⛔ SentBet ignored because -> ((need true)stopmanyspins=False,"));
  Send(Result(PlainGrid(), 0, 555));
  t.Frames(1);
  EXPECT_TRUE(slot->isRolling);
  // The answer carries a balance of 555, but the label must stay at 20 while the reels turn, or
  // the player would learn the outcome before the stop.
  EXPECT_EQ(manager->RemainingBalance->text, "20");
  ASSERT_TRUE(UntilIdle());
  EXPECT_EQ(manager->RemainingBalance->text, "555");
  EXPECT_FALSE(slot->Stopspin->activeSelf());
  // Still one request: the press refused above was dropped, not stored for later.
  EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(SpinFlowTest, ShortBalanceShowsTheNoticeForTwoSeconds) {
  Connect(50);
  // A balance of 50 cannot cover the bet of 80, so the press ends at the notice and nothing is
  // sent.
  manager->SentBet();
  EXPECT_EQ(manager->insufficientbalance->text, "insufficient balance");
  EXPECT_TRUE(Requests().empty());
  t.Seconds(1.9f);
  EXPECT_EQ(manager->insufficientbalance->text, "insufficient balance");
  t.Seconds(0.2f);
  EXPECT_EQ(manager->insufficientbalance->text, "");
}

TEST_F(SpinFlowTest, SevenSecondsWithoutAnswerKeepTheServerLockUntilAutoSpinStarts) {
  Connect(1000);
  manager->SentBet();
  // The checks at 6.9 s and 7.1 s bracket the time-out, so a change to its length in either
  // direction fails here.
  t.Seconds(6.9f);
  EXPECT_FALSE(manager->BadError->activeSelf());
  t.Seconds(0.2f);
  EXPECT_TRUE(manager->BadError->activeSelf());
  EXPECT_EQ(manager->BadErrorText->text, "No response from server, forcing reconnect...");
  EXPECT_TRUE(manager->reconnectButton->activeSelf());
  // The time-out gives back the request flag and stopmanyspins but leaves stopmanyServer false.
  // That alone keeps the spin button refusing, as the next press shows: the count stays at the one
  // unanswered request.
  EXPECT_FALSE(manager->waitingForServerResponse);
  EXPECT_TRUE(manager->stopmanyspins);
  EXPECT_FALSE(manager->stopmanyServer);
  manager->SentBet();
  t.Frames(1);
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_TRUE(t.log.Contains("need true False"));
  // A new auto-spin lifts the lock.
  AnswerEverySpin(Result(PlainGrid(), 0, 1000));
  manager->StartAutoSpin(10);
  EXPECT_TRUE(manager->stopmanyServer);
  // Two requests in all: the one that timed out and the first of the new auto-spin.
  ASSERT_TRUE(t.TickUntil([&] { return Requests().size() == 2; }));
}

TEST_F(SpinFlowTest, TenAutoSpinsThenTheTaskEnds) {
  Connect(100000);
  AnswerEverySpin(Result(PlainGrid(), 0, 100000));
  manager->StartAutoSpin(10);
  EXPECT_TRUE(manager->StopSpinButton->activeSelf());
  EXPECT_EQ(manager->autoSpinMode, AutoSpinMode::Count10);
  EXPECT_TRUE(t.log.Contains("null get triggeer by auto spin handler"));
  ASSERT_TRUE(t.TickUntil([&] { return t.log.Contains("✅ Auto spin finished."); }, 60 * 60));
  // The first spin is part of the ten, so a count of 10 means ten requests and not eleven. The
  // counter must end at exactly zero.
  EXPECT_EQ(Requests().size(), 10u);
  EXPECT_EQ(manager->spinsRemaining, 0);
  EXPECT_FALSE(manager->StopSpinButton->activeSelf());
  EXPECT_FALSE(manager->AutoSpinRunning());
}

TEST_F(SpinFlowTest, EveryModeAndZeroEndsARunningTask) {
  Connect(100000);
  AnswerEverySpin(Result(PlainGrid(), 0, 100000));
  struct Case {
    int count;
    AutoSpinMode mode;
    int remaining;
    bool fast;
  };
  const Case cases[] = {
      {-2, AutoSpinMode::Infinite, 0, true},     {-1, AutoSpinMode::Infinite, 0, false},
      {10, AutoSpinMode::Count10, 10, false},    {50, AutoSpinMode::Count50, 50, false},
      {100, AutoSpinMode::Count100, 100, false}, {500, AutoSpinMode::Count500, 500, false},
      {3, AutoSpinMode::None, 3, false}};
  // No frame runs inside this loop, so the checks see what StartAutoSpin sets during the call
  // itself. The first row turns fast stops on and the second must turn them off again, so a new
  // choice may not inherit forceStopRolling from the last.
  for (const Case& c : cases) {
    manager->StartAutoSpin(c.count);
    EXPECT_EQ(manager->autoSpinMode, c.mode) << c.count;
    EXPECT_EQ(manager->spinsRemaining, c.remaining) << c.count;
    EXPECT_EQ(manager->IsInfiniteAndFastSpin, c.fast) << c.count;
    EXPECT_EQ(slot->forceStopRolling, c.fast) << c.count;
    EXPECT_FALSE(manager->HTM->SpinList->activeSelf());
  }
  // The one task started first keeps running with each new setting.
  EXPECT_TRUE(manager->AutoSpinRunning());
  t.Seconds(3);
  const size_t before = Requests().size();
  EXPECT_GE(before, 1u);
  // Zero is the way to stop: the running task has to notice it and finish by itself, which the log
  // line confirms.
  manager->StartAutoSpin(0);
  ASSERT_TRUE(t.TickUntil([&] { return t.log.Contains("✅ Auto spin finished."); }, 600));
  ASSERT_TRUE(UntilIdle());
  t.Seconds(3);
  // One extra request is allowed because a spin may already be on its way out when the stop
  // arrives. A second one would mean that the task went on.
  EXPECT_LE(Requests().size(), before + 1);
  EXPECT_FALSE(manager->AutoSpinRunning());
}

TEST_F(SpinFlowTest, AManualSpinCountsAndAShortBalanceStopsAutoSpinWithItsLocksHeld) {
  Connect(100000);
  AnswerEverySpin(Result(PlainGrid(), 0, 100000));
  // The mode and counter are set directly, without StartAutoSpin, so no task is running and the
  // drop from 50 to 49 can only come from the manual press.
  manager->autoSpinMode = AutoSpinMode::Count50;
  manager->spinsRemaining = 50;
  manager->SentBet();
  ASSERT_TRUE(UntilIdle());
  EXPECT_EQ(manager->spinsRemaining, 49);

  // Auto-spin tests the balance once, stops and leaves the spin button locked.
  manager->UpdateRemainingBalance(50, 0);
  manager->StartAutoSpin(10);
  t.Frames(2);
  EXPECT_EQ(manager->insufficientbalance->text, "insufficient balance");
  EXPECT_FALSE(manager->stopmanyspins);
  EXPECT_FALSE(manager->AutoSpinRunning());
  // Money alone does not unlock the button. The balance is ample again, yet stopmanyspins is still
  // false, so this press is refused and the only request remains the earlier manual spin.
  manager->UpdateRemainingBalance(100000, 0);
  manager->SentBet();
  t.Frames(1);
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_TRUE(t.log.Contains("⛔ SentBet ignored because -> ((need true)stopmanyspins=False"));
  // A new auto-spin starts a new task, as the old one is over.
  manager->StartAutoSpin(10);
  ASSERT_TRUE(t.TickUntil([&] { return Requests().size() == 2; }));
}

TEST_F(SpinFlowTest, FastEndlessSpinsStopTheReelsAtOnce) {
  Connect(100000);
  AnswerEverySpin(Result(PlainGrid(), 0, 100000));
  manager->StartAutoSpin(-2);
  ASSERT_TRUE(t.TickUntil([&] { return slot->isRolling; }));
  // Instant stops: the roll and its presentation end within a few frames of the answer.
  ASSERT_TRUE(t.TickUntil([&] { return !slot->isRolling; }, 40));
  t.Seconds(6);
  // Six seconds must be enough for at least three requests, which holds only if the fast mode
  // keeps the rounds short.
  EXPECT_GE(Requests().size(), 3u);
  // Endless play starts with a counter of 0 and must not count below it.
  EXPECT_EQ(manager->spinsRemaining, 0);
}

TEST_F(SpinFlowTest, AnEightGameBlockPlaysFromTheQueueAndShowsItsTotal) {
  Connect(1000);
  // The block has eight games paying 10 each on top of a payout of 40, and it comes as the answer
  // to a single paid spin.
  AnswerEverySpin(FreeBlock(8, 40, 10));
  manager->SentBet();
  ASSERT_TRUE(t.TickUntil([&] { return manager->isInForcedFreeSpin; }, 60 * 20));
  EXPECT_TRUE(t.log.Contains("🎁 Forced Free Spins Running..."));
  EXPECT_TRUE(manager->freeGameIntroPlayed);
  ASSERT_TRUE(t.TickUntil([&] { return manager->FreeGameTotalWin->activeSelf(); }, 60 * 60));
  EXPECT_EQ(manager->FreeGameTotalWinText->text, "120");  // 40 + 8 x 10
  EXPECT_EQ(slot->freegCount, 8);
  EXPECT_EQ(slot->CurrentFreeGames->text, "8");
  EXPECT_TRUE(slot->freeGameQueue1.empty());
  EXPECT_EQ(Requests().size(), 1u);  // no request while the block played
  // The total stays up for five seconds. At 4.9 s the forced run still counts as active, and at
  // 5.1 s it has ended.
  t.Seconds(4.9f);
  EXPECT_TRUE(manager->isInForcedFreeSpin);
  t.Seconds(0.2f);
  EXPECT_FALSE(manager->isInForcedFreeSpin);
  // The closing step has to clear the stored win, the game count and the intro flag together.
  // Anything left over would leak into the next block, for example by skipping its intro.
  EXPECT_EQ(settings.GetInt("freegamewin", -1), 0);
  EXPECT_EQ(manager->howmuchFreegames, 0);
  EXPECT_FALSE(manager->freeGameIntroPlayed);
  EXPECT_EQ(manager->RemainingBalance->text, "5000");
  // Eight games used exactly eight queued grids, so the run ended by its count and not by running
  // dry.
  EXPECT_FALSE(t.log.Contains("Queue empty"));
}

TEST_F(SpinFlowTest, AShortQueueEndsTheForcedRunWithItsError) {
  Connect(1000);
  // The block announces 15 games but supplies grids for only 12, each paying 1 with no payout of
  // its own.
  AnswerEverySpin(FreeBlock(15, 0, 1, 12));
  manager->SentBet();
  ASSERT_TRUE(t.TickUntil(
      [&] { return manager->FreeGameTotalWin->activeSelf() && !slot->isRolling; }, 60 * 90));
  EXPECT_EQ(slot->freegCount, 12);
  EXPECT_TRUE(t.log.Contains("❌ Queue empty before all free spins finished!"));
  // The total covers what was really played: 0 + 12 x 1 = 12, not the 15 announced.
  EXPECT_EQ(manager->FreeGameTotalWinText->text, "12");
}

TEST_F(SpinFlowTest, ALocalFreeGameIsPlayedOnThePlayersPressAndClosesTheBlock) {
  Connect(1000);
  Send(FreeBlock(1, 5, 2.5));  // one game: no intro, it waits for the press
  t.Frames(1);
  ASSERT_TRUE(UntilIdle());
  // This call only arms the game. The reels wait until waitingForNextFreeGame is set and the
  // player presses.
  slot->PlayNextFreeGame();
  t.Seconds(0.25f);
  ASSERT_TRUE(slot->waitingForNextFreeGame);
  // While a free game is waiting, the same button plays it from the local queue instead of sending
  // a bet, so the request count below stays at zero.
  manager->SentBet();
  ASSERT_TRUE(t.TickUntil([&] { return manager->FreeGameTotalWin->activeSelf(); }, 60 * 10));
  EXPECT_TRUE(t.log.Contains("🎁 Free Game Triggered by SPACE!"));
  EXPECT_TRUE(t.log.Contains("FULL FREE GAME TOTAL = 7.5"));
  // The log keeps the exact sum, 5 + 2.5 = 7.5, while the label shows it cut to 7.
  EXPECT_EQ(manager->FreeGameTotalWinText->text, "7");
  EXPECT_EQ(Requests().size(), 0u);
  t.Seconds(1.1f);
  EXPECT_FALSE(slot->currentlyProcessingLastFreeGame);
  // With the block closed, stopmanyServer must be true again, or the next paid spin would be
  // refused.
  EXPECT_TRUE(manager->stopmanyServer);
}

TEST_F(SpinFlowTest, TheWatchdogFreesAHungSpin) {
  Connect(1000);
  // A roll that never finishes and a request whose answer was lost.
  slot->isRolling = true;
  // These flags are set by hand with no roll behind them, so no normal end of a spin can clear
  // them and only the watchdog can.
  slot->rollFinished = false;
  manager->autoSpinLocked = true;
  t.Seconds(14.9f);
  EXPECT_FALSE(t.log.Contains("FORCE RESET SPIN LOCKS"));
  t.Seconds(0.2f);
  EXPECT_TRUE(t.log.Contains("FORCE RESET SPIN LOCKS"));
  EXPECT_FALSE(slot->isRolling);
  EXPECT_FALSE(manager->autoSpinLocked);
  // The timer goes back to zero with the reset, so a later hang gets its full fifteen seconds
  // again.
  EXPECT_EQ(manager->stuckTimer, 0);
  // The next spin plays normally.
  AnswerEverySpin(Result(PlainGrid(), 0, 777));
  // A complete spin is the real proof that the reset left no lock behind: it must send, roll and
  // show the new balance.
  manager->SentBet();
  ASSERT_TRUE(t.TickUntil([&] { return slot->isRolling; }));
  ASSERT_TRUE(UntilIdle());
  EXPECT_EQ(manager->RemainingBalance->text, "777");
}

TEST_F(SpinFlowTest, HoldingTheSpinButtonOpensTheListAndTheFollowingClickDoesNotSpin) {
  Connect(1000);
  engine::PointerEvent event;
  manager->HTM->OnPointerDown(event);
  t.Seconds(0.75f);
  EXPECT_TRUE(manager->SpinList->activeSelf());
  EXPECT_TRUE(t.log.Contains("Spin List Opened"));
  manager->HTM->OnPointerUp(event);
  // Letting go after a long hold also produces a click. That click has to be swallowed, or opening
  // the list would cost the player a bet.
  manager->HTM->OnSpinButtonClick();
  EXPECT_TRUE(Requests().empty());
  // With the list open a press only closes it; the next one spins.
  manager->HTM->OnSpinButtonClick();
  EXPECT_FALSE(manager->SpinList->activeSelf());
  manager->HTM->OnSpinButtonClick();
  t.Frames(1);
  EXPECT_EQ(Requests().size(), 1u);
}

}  // namespace
}  // namespace cabinet::testing
