/*
 * Checks how settings divide a date range into training, test and validation segments, in both
 * directions: CountSegmentBars() turns fractions into bar counts, and SetSegmentFractions() turns
 * dates into fractions. A span of 100 days lets a day offset be read as a percentage.
 */
#include <gtest/gtest.h>

#include "data/GPMarkets.h"
#include "data/GPSettings.h"

using platform::DateTime;

namespace {

// One primary market of daily bars on days 0..100 after the first date.
GPMarkets DailyMarket() {
  const DateTime first(2020, 1, 1);
  MarketData market;
  market.used = 1;
  market.dataSeries = 0;
  for (int day = 0; day <= 100; ++day) market.dates.Add(DateTime(first.Value() + day));
  market.barCount = market.dates.count;
  market.startDate = market.dates[0];
  market.endDate = market.dates[100];
  GPMarkets set;
  set.markets.Add(market);
  // UpdateIncluded() runs after the market has been added, and a test that adds more markets calls
  // it again before counting.
  set.UpdateIncluded();
  set.startDate = market.startDate;
  set.endDate = market.endDate;
  return set;
}

// Days 0 to 100 are 101 bars. Training first takes days 0 to 50, which is 51 bars, then 30 for
// test and 20 for validation. Test first ends at day 30, but that bar goes to training, so test
// has days 0 to 29 and training days 30 to 80.
TEST(CountSegmentBars, BoundaryBarsCountOnTheTrainingSideInEitherOrder) {
  const GPMarkets markets = DailyMarket();
  GPSettings s;
  s.TrainFraction = 0.5;
  s.TestFraction = 0.3;
  s.TestFirst = 0;
  EXPECT_EQ(s.CountSegmentBars(markets), 51);
  EXPECT_EQ(s.TrainBars, 51);
  EXPECT_EQ(s.TestBars, 30);
  EXPECT_EQ(s.ValidateBars, 20);

  s.TestFirst = 1;
  EXPECT_EQ(s.CountSegmentBars(markets), 51);
  EXPECT_EQ(s.TestBars, 30);
  EXPECT_EQ(s.TrainBars, 51);
  EXPECT_EQ(s.ValidateBars, 20);
}

TEST(CountSegmentBars, SecondaryAndUnusedMarketsAreNotCounted) {
  GPMarkets markets = DailyMarket();
  MarketData secondary = markets.markets[0];
  secondary.dataSeries = 1;
  markets.markets.Add(secondary);
  MarketData unused = markets.markets[0];
  unused.used = 0;
  markets.markets.Add(unused);
  markets.UpdateIncluded();
  GPSettings s;
  s.TrainFraction = 0.5;
  s.TestFraction = 0.3;
  EXPECT_EQ(s.CountSegmentBars(markets), 51);
  // The 30 test and 20 validation bars of the primary market alone; the copies would have raised
  // the sum.
  EXPECT_EQ(s.TestBars + s.ValidateBars, 50);
}

TEST(SetSegmentFractions, FractionsFollowTheDatesInTheSegmentOrder) {
  const DateTime first(2020, 1, 1);
  const DateTime last(first.Value() + 100);
  GPSettings s;
  s.TestFirst = 0;
  SetSegmentFractions(first, DateTime(first.Value() + 60), DateTime(first.Value() + 90), last, s);
  EXPECT_NEAR(s.TrainFraction, 0.6, 1e-12);
  EXPECT_NEAR(s.TestFraction, 0.3, 1e-12);
  EXPECT_NEAR(s.ValidateFraction, 0.1, 1e-12);

  s.TestFirst = 1;
  // The training end still comes before the test end in the argument list, although the test
  // segment now runs first: days 0 to 20 are test, 20 to 70 training and the rest validation.
  SetSegmentFractions(first, DateTime(first.Value() + 70), DateTime(first.Value() + 20), last, s);
  EXPECT_NEAR(s.TestFraction, 0.2, 1e-12);
  EXPECT_NEAR(s.TrainFraction, 0.5, 1e-12);
  EXPECT_NEAR(s.ValidateFraction, 0.3, 1e-12);
}

TEST(SetSegmentFractions, AnInvalidEndDateOnlyRecomputesTheValidationFraction) {
  GPSettings s;
  s.TrainFraction = 0.4;
  s.TestFraction = 0.4;
  s.ValidateFraction = 0.0;
  const DateTime first(2020, 1, 1);
  // With no valid training end the two given fractions stay, and validation becomes 1 - 0.4 - 0.4
  // = 0.2.
  SetSegmentFractions(first, DateTime::MakeNull(), DateTime(first.Value() + 5), DateTime(first.Value() + 10), s);
  EXPECT_EQ(s.TrainFraction, 0.4);
  EXPECT_EQ(s.TestFraction, 0.4);
  EXPECT_NEAR(s.ValidateFraction, 0.2, 1e-12);
}

}  // namespace
