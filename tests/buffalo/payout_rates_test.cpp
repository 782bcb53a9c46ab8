// The pay-table calculator.
#include <gtest/gtest.h>

#include <functional>

#include "buffalo/payout_rates.h"
#include "engine/testing/test_engine.h"

namespace buffalo {
namespace {

class PayoutRatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.LoadScene([&](engine::Scene&) {
      rates = engine::GameObject::Create("PayoutRates")->AddComponent<PayoutRates>();
    });
  }
  engine::testing::TestEngine t;
  PayoutRates* rates = nullptr;
};

TEST_F(PayoutRatesTest, PairRatesWithReelFactors) {
  using Calc = void (PayoutRates::*)();
  struct Case {
    Calc calc;
    int symbols, rows;
    float rate, total;
  };
  const Case cases[] = {
      {&PayoutRates::Calculate10And9, 3, 3, 0.0625f, 0.0625f},
      {&PayoutRates::Calculate10And9, 7, 4, 1.25f, 2.5f},
      {&PayoutRates::CalculateQAndJ, 4, 5, 0.25f, 0.75f},
      {&PayoutRates::CalculateAAndK, 20, 3, 4.75f, 4.75f},
      {&PayoutRates::CalculateDeerAndZebra, 6, 5, 2.0f, 6.0f},
      {&PayoutRates::CalculateElephantAndLion, 5, 4, 1.875f, 3.75f},
      {&PayoutRates::CalculateBuffalo, 2, 5, 0, 0},
      {&PayoutRates::CalculateBuffalo, 8, 3, 6.125f, 6.125f},
      {&PayoutRates::CalculateBuffalo, 21, 3, 0, 0},
  };
  for (const Case& c : cases) {
    rates->Symbols = c.symbols;
    rates->rows = c.rows;
    // Not (object->*member)(): g++ 12 with -fsanitize=undefined miscompiles that here.
    std::invoke(c.calc, rates);
    EXPECT_FLOAT_EQ(rates->payoutRate, c.rate) << c.symbols << " on " << c.rows;
    EXPECT_FLOAT_EQ(rates->TotalpayoutRate, c.total) << c.symbols << " on " << c.rows;
  }
}

TEST_F(PayoutRatesTest, StartLogsTheTenAndNineRateAndScattersPlayFreeGames) {
  t.Frames(1);
  EXPECT_TRUE(t.log.Contains("Total payout rate: 0"));
  rates->payoutRate = 0.5f;
  rates->scatter = 2;
  rates->Scatter();
  EXPECT_FLOAT_EQ(rates->TotalpayoutRate, 0.5f);
  EXPECT_EQ(rates->freegames, 0);
  rates->scatter = 3;
  rates->Scatter();
  EXPECT_FLOAT_EQ(rates->TotalpayoutRate, 2);
  EXPECT_EQ(rates->freegames, 8);
  EXPECT_TRUE(t.log.Contains("Free game 1"));
  t.Seconds(8.5f);
  EXPECT_TRUE(t.log.Contains("Free game 8"));
  EXPECT_FALSE(t.log.Contains("Free game 9"));
  EXPECT_GE(rates->wildMultiplier, 1);
  EXPECT_LE(rates->wildMultiplier, 5);
  EXPECT_TRUE(t.log.Contains("Wild Multiplier: x" + std::to_string(rates->wildMultiplier) +
                             ", Final Payout: "));
}

}  // namespace
}  // namespace buffalo
