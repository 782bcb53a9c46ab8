// The spin cycle: the checks before a spin, the time limit, automatic spinning and the hold.
#include <functional>

#include "buffalo/hold_toggle_mobile.h"
#include "buffalo_fixture.h"
#include "engine/time.h"
#include "engine/ui/button.h"

namespace buffalo::testing {
namespace {

using SpinCycleTest = BuffaloTest;

float Alpha(engine::GameObject* button) {
  return button->GetComponent<engine::Image>()->color.a;
}

TEST_F(SpinCycleTest, SpinDeductsDimsAndRefusesASecondSpin) {
  Connect(1000);
  game->RequestSpin();
  EXPECT_TRUE(game->isSpinInProgress);
  EXPECT_EQ(Label(game->topRemainingBalance), "920");
  EXPECT_EQ(Label(game->topTotalWinText), "0");
  EXPECT_TRUE(game->StopSpinIcon->activeSelf());
  for (auto* button :
       {game->SpinIcon, game->MinusIcon, game->PlusIcon, game->CentIcon, game->HighestBetIcon})
    EXPECT_FLOAT_EQ(Alpha(button), 150.0f / 255.0f) << button->name;

  game->RequestSpin();
  EXPECT_TRUE(t.log.Contains("Spin already running"));
  EXPECT_EQ(Label(game->topRemainingBalance), "920");
  t.Frames(1);
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0],
            (Json{{"event", "spin"}, {"userId", "U1"}, {"bet", 80}, {"type", "MAIN_BALANCE"}}));

  Send(Result(PlainGrid(), 0, 920));
  t.Seconds(3);
  EXPECT_FALSE(game->isSpinInProgress);
  EXPECT_FALSE(game->StopSpinIcon->activeSelf());
  EXPECT_FLOAT_EQ(Alpha(game->SpinIcon), 1);
  EXPECT_EQ(Label(game->topRemainingBalance), "920");
}

TEST_F(SpinCycleTest, HurryingWithoutASpinDoesNothing) {
  Connect(1000);
  game->EnableFastSpin();
  EXPECT_FALSE(game->temporaryFastSpin);
}

TEST_F(SpinCycleTest, NotEnoughBalanceShowsTheNoticeAndCancelsAutomaticSpinning) {
  Connect(70);
  game->StartAutoSpin10();
  t.Frames(2);
  EXPECT_TRUE(t.log.Contains("Not enough balance"));
  EXPECT_TRUE(game->errorPanel->activeSelf());
  EXPECT_EQ(Label(game->errorText), "Insufficient balance");
  EXPECT_FALSE(game->isAutoSpinning);
  EXPECT_FALSE(game->CancelAutoSpin->activeSelf());
  EXPECT_FALSE(game->isSpinInProgress);
  EXPECT_TRUE(Requests().empty());
  t.Seconds(2);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(SpinCycleTest, AutoSpinTenRunsExactlyTenSpins) {
  Connect(100000);
  std::vector<bool> cancelShown;
  AnswerEverySpin(Result(PlainGrid(), 0, 100000));
  const auto answer = hub.responder;
  server()->onSent = [&, answer](platform::FakeWebSocket& s,
                                 const platform::SentWebSocketMessage& m) {
    cancelShown.push_back(game->CancelAutoSpin->activeSelf());
    answer(s, m);
  };
  game->StartAutoSpin10();
  EXPECT_TRUE(game->isAutoSpinning);
  t.Seconds(60);
  ASSERT_EQ(Requests().size(), 10u);
  EXPECT_EQ(cancelShown,
            (std::vector<bool>{true, true, true, true, true, true, true, true, true, false}));
  EXPECT_FALSE(game->isAutoSpinning);
  EXPECT_FALSE(game->isSpinInProgress);
}

TEST_F(SpinCycleTest, FastInfiniteModeSkipsThePauseBetweenSpins) {
  Connect(100000);
  std::vector<double> sentAt;
  AnswerEverySpin(Result(PlainGrid(), 0, 100000));
  const auto answer = hub.responder;
  server()->onSent = [&, answer](platform::FakeWebSocket& s,
                                 const platform::SentWebSocketMessage& m) {
    sentAt.push_back(engine::Time::timeAsDouble());
    answer(s, m);
  };
  const auto gap = [&](void (BuffaloEverything::*start)()) {
    sentAt.clear();
    // Not (object->*member)(): g++ 12 with -fsanitize=undefined miscompiles that here.
    std::invoke(start, game);
    t.TickUntil([&] { return sentAt.size() >= 3; }, 1200);
    game->CancelAutoSpinMethod();
    t.TickUntil([&] { return !game->isSpinInProgress; }, 600);
    EXPECT_FALSE(game->isAutoSpinning);
    EXPECT_GE(sentAt.size(), 3u);
    return sentAt.size() >= 3 ? sentAt[2] - sentAt[1] : 0.0;
  };
  const double normal = gap(&BuffaloEverything::StartInfiniteAutoSpin);
  t.Seconds(1);
  const double fast = gap(&BuffaloEverything::StartFastInfiniteAutoSpin);
  EXPECT_NEAR(normal - fast, 0.4, 2.5 / 60);
  EXPECT_GT(fast, 1.7);  // a whole spin still runs between two requests
}

TEST_F(SpinCycleTest, HoldingTheSpinButtonOpensTheCountListWithoutSpinning) {
  Connect(100000);
  auto* hold = game->SpinIcon->GetComponent<HoldToggleMobile>();
  auto* button = game->SpinIcon->GetComponent<engine::Button>();
  ASSERT_NE(hold, nullptr);
  engine::PointerEvent pointer;

  hold->OnPointerDown(pointer);
  t.Seconds(0.6f);
  EXPECT_FALSE(game->AutoSpinList->activeSelf());
  t.Seconds(0.15f);
  EXPECT_TRUE(game->AutoSpinList->activeSelf());
  EXPECT_TRUE(t.log.Contains("Spin List Opened"));
  hold->OnPointerUp(pointer);
  button->Press();  // the click that ends the hold
  t.Frames(1);
  EXPECT_FALSE(game->isSpinInProgress);
  EXPECT_TRUE(Requests().empty());

  button->Press();  // an ordinary click spins
  t.Frames(1);
  EXPECT_TRUE(game->isSpinInProgress);
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_FALSE(game->AutoSpinList->activeSelf());

  // Held during a spin: refused, and checked again while still held.
  hold->OnPointerDown(pointer);
  t.Seconds(0.8f);
  EXPECT_TRUE(t.log.Contains("Can not change"));
  EXPECT_FALSE(game->AutoSpinList->activeSelf());
  EXPECT_FALSE(hold->holdTriggered);
}

TEST_F(SpinCycleTest, TimeoutRestoresTheBetAndOffersReconnect) {
  Connect(1000);
  game->RequestSpin();
  EXPECT_EQ(Label(game->topRemainingBalance), "920");
  t.Seconds(9.9f);
  EXPECT_TRUE(game->isSpinInProgress);
  EXPECT_FALSE(game->reconnectPanel->activeSelf());
  t.Seconds(0.2f);
  EXPECT_TRUE(t.log.Contains("Spin timeout"));
  EXPECT_FALSE(game->isSpinInProgress);
  EXPECT_TRUE(game->SpinTimedOut);
  EXPECT_EQ(game->activeRollingReels, 0);
  EXPECT_TRUE(game->reconnectPanel->activeSelf());
  EXPECT_EQ(Label(game->topRemainingBalance), "1000");
  EXPECT_FALSE(game->StopSpinIcon->activeSelf());
  // The reels stand still.
  const float y = game->contentTransforms[0]->anchoredPosition.y;
  t.Seconds(0.5f);
  EXPECT_EQ(game->contentTransforms[0]->anchoredPosition.y, y);

  // A result arriving now moves nothing; the next spin shows its balance first.
  Send(Result(PlainGrid(), 50, 5000));
  t.Seconds(1);
  EXPECT_EQ(Label(game->topRemainingBalance), "1000");
  EXPECT_EQ(game->contentTransforms[0]->anchoredPosition.y, y);
  game->RequestSpin();
  EXPECT_EQ(Label(game->topRemainingBalance), "4920");
  EXPECT_EQ(game->mainBalance, 5000);
}

TEST_F(SpinCycleTest, AnErrorNoticeDoesNotEndTheSpin) {
  Connect(1000);
  game->RequestSpin();
  Send({{"status", 500}, {"message", "Maintenance"}});
  t.Seconds(2);
  EXPECT_TRUE(game->isSpinInProgress);
  EXPECT_EQ(Label(game->topRemainingBalance), "920");
  t.Seconds(8.5f);
  EXPECT_FALSE(game->isSpinInProgress);
  EXPECT_TRUE(t.log.Contains("Spin timeout"));
}

TEST_F(SpinCycleTest, InsufficientBalanceFromTheServerEndsTheSpinAtOnce) {
  Connect(1000);
  game->StartAutoSpin10();
  t.Frames(1);
  ASSERT_TRUE(game->isSpinInProgress);
  EXPECT_EQ(Label(game->topRemainingBalance), "920");
  Send({{"status", 400}, {"message", "Insufficient balance"}});
  t.Frames(2);
  // The notice keeps its own texts; the spin is over, on the balance the server confirmed.
  EXPECT_TRUE(t.log.Contains("❌ Server Error: Insufficient balance"));
  EXPECT_TRUE(game->errorPanel->activeSelf());
  EXPECT_EQ(Label(game->errorText), "Insufficient balance");
  EXPECT_FALSE(game->isSpinInProgress);
  EXPECT_EQ(game->activeRollingReels, 0);
  EXPECT_FALSE(game->StopSpinIcon->activeSelf());
  EXPECT_FLOAT_EQ(Alpha(game->SpinIcon), 1);
  EXPECT_FALSE(game->isAutoSpinning);
  EXPECT_FALSE(game->CancelAutoSpin->activeSelf());
  EXPECT_EQ(Label(game->topRemainingBalance), "1000");
  const float y = game->contentTransforms[2]->anchoredPosition.y;
  // Nothing is left waiting: no timeout, no reconnect panel, no bet added back, no second spin.
  t.Seconds(12);
  EXPECT_EQ(game->contentTransforms[2]->anchoredPosition.y, y);
  EXPECT_FALSE(t.log.Contains("Spin timeout"));
  EXPECT_FALSE(game->reconnectPanel->activeSelf());
  EXPECT_EQ(Label(game->topRemainingBalance), "1000");
  EXPECT_EQ(Requests().size(), 1u);
  // The next spin plays normally.
  Send(BalancePush(2000, 0));
  t.Frames(1);
  game->RequestSpin();
  Send(Result(PlainGrid(), 0, 1920));
  ASSERT_TRUE(t.TickUntil([&] { return !game->isSpinInProgress; }, 600));
  EXPECT_EQ(Label(game->topRemainingBalance), "1920");
}

TEST_F(SpinCycleTest, FreeGamesBlockSpinsButNotAutomaticSpinning) {
  Connect(1000);
  game->isFreeGameRunning = true;
  game->isAutoSpinning = true;
  game->RequestSpin();
  EXPECT_TRUE(t.log.Contains("RequestSpin ignored: Free game is running."));
  EXPECT_FALSE(game->isSpinInProgress);
  EXPECT_TRUE(game->isAutoSpinning);
  game->CancelAutoSpinMethod();
  EXPECT_TRUE(game->isAutoSpinning);
}

}  // namespace
}  // namespace buffalo::testing
