#include "shell/heap_trim.h"

#include <gtest/gtest.h>

#include <vector>

namespace shell {
namespace {

constexpr double kDt = 1.0 / 60;

// Runs frames from `from` to `to` and answers the times at which a trim ran.
std::vector<double> TrimTimes(HeapTrim& trim, double from, double to) {
  std::vector<double> at;
  for (double t = from; t < to; t += kDt)
    if (trim.Frame(t)) at.push_back(t);
  return at;
}

TEST(HeapTrimTest, TrimsOnceShortlyAfterALoadThenAtItsPeriod) {
  int calls = 0;
  HeapTrim trim([&] { ++calls; });
  EXPECT_TRUE(TrimTimes(trim, 0, 1).empty());
  trim.SceneLoaded(1);
  std::vector<double> at = TrimTimes(trim, 1, 1 + HeapTrim::kAfterLoad + HeapTrim::kEvery + 1);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 1 + HeapTrim::kAfterLoad, kDt);
  EXPECT_NEAR(at[1], at[0] + HeapTrim::kEvery, kDt);
  EXPECT_EQ(calls, 2);
}

TEST(HeapTrimTest, ALoadDuringTheWaitPostponesTheTrimToItsOwnDelay) {
  int calls = 0;
  HeapTrim trim([&] { ++calls; });
  trim.SceneLoaded(0);
  EXPECT_TRUE(TrimTimes(trim, 0, 2).empty());
  trim.SceneLoaded(2);  // the next screen came in before the first one settled
  std::vector<double> at = TrimTimes(trim, 2, 2 + HeapTrim::kAfterLoad + 1);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_NEAR(at[0], 2 + HeapTrim::kAfterLoad, kDt);
  EXPECT_EQ(calls, 1);
}

TEST(HeapTrimTest, WithoutALoadItStillTrimsAtItsPeriod) {
  int calls = 0;
  HeapTrim trim([&] { ++calls; });
  std::vector<double> at = TrimTimes(trim, 0, HeapTrim::kEvery * 2 + 1);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], HeapTrim::kEvery, kDt);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace shell
