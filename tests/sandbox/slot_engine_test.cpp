/*
 * Checks the slot engine from the inside out: pay rates, the evaluation of hand-built grids, the
 * reel strips, and then whole random spins. A grid lists five reels of four cells, so each inner
 * brace is a reel and not a row. Every bet here is 80, which makes one sixteenth of the bet
 * exactly 5 and keeps the expected payouts whole. The random tests use fixed seeds, so a failure
 * can be repeated.
 */
#include "sandbox/slot_engine.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace sandbox {
namespace {

// 0-based symbols by name, to keep the grids below readable.
constexpr int Nine = 0, Ten = 1, J = 2, Q = 3, K = 4, A = 5, Deer = 6, Zebra = 7, Elephant = 8,
              Lion = 9, Buf = kBuffalo, W = kWild, S = kScatter;

TEST(SlotPayTable, RatesFollowThePairsAndTheirContinuation) {
  struct Case {
    int symbol, count, sixteenths;
  };
  // The last column is in sixteenths of the bet: 1 is 0.0625 x bet, or 5 at a bet of 80. Zero
  // marks what does not pay: two cells, 21 cells (a grid has only 20) and wilds by themselves.
  const Case cases[] = {
      {Nine, 3, 1},   {Ten, 4, 2},      {Nine, 5, 12},     {Ten, 6, 16},   {J, 4, 4},
      {Q, 5, 12},     {K, 3, 2},        {A, 4, 10},        {A, 6, 20},     {Deer, 4, 16},
      {Zebra, 5, 24}, {Elephant, 3, 10}, {Lion, 6, 38},    {Buf, 2, 0},    {Buf, 5, 50},
      {Buf, 7, 82},   {Buf, 20, 290},   {Nine, 21, 0},     {Nine, 2, 0},   {W, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RateSixteenths(c.symbol, c.count), c.sixteenths) << c.symbol << " x" << c.count;
  }
  EXPECT_EQ(ReelFactor(3), 1);
  EXPECT_EQ(ReelFactor(4), 2);
  EXPECT_EQ(ReelFactor(5), 3);
  EXPECT_EQ(ScatterAwardFor(2).freeGames, 0);
  // Scatter rates are whole bets, not sixteenths, so 2 pays 160 at a bet of 80.
  EXPECT_EQ(ScatterAwardFor(3).rate, 2);
  EXPECT_EQ(ScatterAwardFor(3).freeGames, 8);
  EXPECT_EQ(ScatterAwardFor(4).rate, 10);
  EXPECT_EQ(ScatterAwardFor(4).freeGames, 15);
  EXPECT_EQ(ScatterAwardFor(5).rate, 20);
  EXPECT_EQ(ScatterAwardFor(5).freeGames, 20);
}

TEST(SlotEvaluate, CountsAdjacentReelsFromTheLeft) {
  SlotEngine engine;
  // Nine on reels 0-2 only; K, A and deer appear on reel 0 but not on reel 1.
  Grid grid{{{Nine, K, A, Deer}, {Nine, Zebra, Elephant, Lion}, {Nine, J, Q, Ten},
             {A, Deer, Zebra, Elephant}, {Ten, J, Q, K}}};
  Evaluation e = engine.Evaluate(grid, 80);
  ASSERT_EQ(e.wins.size(), 1u);
  EXPECT_EQ(e.wins[0].symbol, Nine);
  EXPECT_EQ(e.wins[0].count, 3);
  EXPECT_EQ(e.wins[0].rowCount, 3);
  EXPECT_EQ(e.payout, 5);  // 80 x 0.0625
  EXPECT_EQ(e.freeGames, 0);

  // A gap on reel 1 ends the run even though reels 2-4 match.
  grid[1] = {Zebra, Elephant, Lion, J};
  EXPECT_EQ(engine.Evaluate(grid, 80).payout, 0);
}

TEST(SlotEvaluate, WildsSubstituteAndLongerRunsMultiplyTheRate) {
  SlotEngine engine;
  Grid grid{{{Buf, K, A, Deer}, {W, Zebra, Elephant, Lion}, {Buf, Buf, Nine, Ten},
             {Buf, J, Q, Ten}, {Nine, Ten, J, Q}}};
  Evaluation e = engine.Evaluate(grid, 80);
  // Buffalo: 5 cells over 4 reels = 3.125 x 2; the wild alone carries nothing else past reel 2.
  ASSERT_EQ(e.wins.size(), 1u);
  EXPECT_EQ(e.wins[0].symbol, Buf);
  EXPECT_EQ(e.wins[0].count, 5);
  EXPECT_EQ(e.wins[0].rowCount, 4);
  // 80 x 50 / 16 = 250, doubled for the fourth reel.
  EXPECT_EQ(e.payout, 500);
  // No multiplier table was passed, so the winning wild has nothing to list.
  EXPECT_TRUE(e.multiplierNumbers.empty());

}

TEST(SlotEvaluate, FreeGameWildMultipliersScaleWinsAndAreListedForWinningWilds) {
  SlotEngine engine;
  // Buffalo over reels 0-2 (4 cells); the wild on reel 4 lies beyond the win.
  Grid grid{{{Buf, K, A, Deer}, {W, Zebra, Elephant, Lion}, {Buf, Buf, Nine, Ten},
             {J, Q, Ten, Nine}, {Nine, Ten, J, W}}};
  CellMultipliers m{};
  // The cells start at 0, so all are set to the neutral 1 before the two wilds get theirs.
  for (auto& reel : m) reel.fill(1);
  // Indexed by reel, then row: the wild at the start of reel 1.
  m[1][0] = 3;
  m[4][3] = 2;
  Evaluation e = engine.Evaluate(grid, 80, &m);
  EXPECT_EQ(e.payout, 300);  // 80 x 1.25 x 3
  EXPECT_EQ(e.multiplierNumbers, std::vector<int>({3}));
}

TEST(SlotEvaluate, ScattersPayAnywhereAndAwardFreeGames) {
  SlotEngine engine;
  // No other symbol of reel 0 is on reel 1, so the payouts come from scatters alone: 2 x 80 = 160
  // for three, 10 x 80 = 800 for four.
  Grid grid{{{S, J, Q, K}, {Ten, Nine, A, Deer}, {S, Zebra, Lion, J}, {Q, K, S, A},
             {Deer, Zebra, Elephant, Lion}}};
  Evaluation three = engine.Evaluate(grid, 80);
  EXPECT_EQ(three.scatters, 3);
  EXPECT_EQ(three.freeGames, 8);
  EXPECT_EQ(three.payout, 160);
  grid[4][0] = S;
  Evaluation four = engine.Evaluate(grid, 80);
  EXPECT_EQ(four.freeGames, 15);
  EXPECT_EQ(four.payout, 800);
}

TEST(SlotStrips, WindowsHoldAtMostOneWildAndOneScatterAndEdgeReelsNoWild) {
  SlotEngine engine;
  for (int r = 0; r < kReels; ++r) {
    const auto& strip = engine.Strips()[r];
    for (std::size_t stop = 0; stop < strip.size(); ++stop) {
      int wilds = 0, scatters = 0;
      for (int row = 0; row < kRows; ++row) {
        // The strip is a ring: a window that starts near its end goes on at its beginning.
        int s = strip[(stop + row) % strip.size()];
        wilds += s == W;
        scatters += s == S;
      }
      EXPECT_LE(wilds, 1) << "reel " << r << " stop " << stop;
      EXPECT_LE(scatters, 1) << "reel " << r << " stop " << stop;
      // Without a wild on reel 0, every run starts from a real symbol.
      if (r == 0 || r == kReels - 1) {
        EXPECT_EQ(wilds, 0);
      }
    }
  }
}

TEST(SlotSpin, SameSeedGivesTheSameSpins) {
  SlotEngine engine;
  Rng a(99), b(99);
  for (int i = 0; i < 200; ++i) {
    SpinOutcome x = engine.Spin(a, 80), y = engine.Spin(b, 80);
    ASSERT_EQ(x.grid, y.grid);
    ASSERT_EQ(x.totalFreePayout, y.totalFreePayout);
  }
}

TEST(SlotSpin, FreeGamesAreDecidedWithTheTriggeringSpin) {
  SlotEngine engine;
  Rng rng(7);
  int triggered = 0;
  // Stops at 20 triggers; the spin limit keeps the loop finite if they are too rare, and the last
  // check then fails.
  for (int i = 0; i < 20000 && triggered < 20; ++i) {
    SpinOutcome o = engine.Spin(rng, 80);
    ASSERT_EQ(static_cast<int>(o.freeGames.size()), o.evaluation.freeGames);
    if (o.freeGames.empty()) continue;
    ++triggered;
    std::int64_t sum = 0;
    for (const auto& game : o.freeGames) {
      sum += game.evaluation.payout;
      for (int m : game.evaluation.multiplierNumbers) EXPECT_TRUE(m == 2 || m == 3);
    }
    EXPECT_EQ(sum, o.totalFreePayout);
  }
  EXPECT_EQ(triggered, 20);
}

// The return to player of the strips over a million paid spins (free games included).
TEST(SlotSpin, ReturnToPlayerOverAMillionSpins) {
  SlotEngine engine;
  Rng rng(20260101);
  constexpr int kSpins = 1000000;
  constexpr std::int64_t kBet = 80;
  long double paid = 0, won = 0, freeWon = 0;
  int triggers = 0;
  for (int i = 0; i < kSpins; ++i) {
    SpinOutcome o = engine.Spin(rng, kBet);
    paid += kBet;
    // Free game winnings count, but no bet is added for them.
    won += o.evaluation.payout + o.totalFreePayout;
    freeWon += o.totalFreePayout;
    triggers += !o.freeGames.empty();
  }
  double rtp = static_cast<double>(won / paid);
  std::printf("RTP over %d spins: %.4f (free games %.4f, one trigger in %.0f spins)\n", kSpins, rtp,
              static_cast<double>(freeWon / paid), static_cast<double>(kSpins) / triggers);
  // The band leaves room for the chance spread that remains even after a million spins.
  EXPECT_GT(rtp, 0.92);
  EXPECT_LT(rtp, 0.98);
}

}  // namespace
}  // namespace sandbox
