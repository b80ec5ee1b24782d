#include <gtest/gtest.h>

#include <cstring>

#include "core/UtilitiesDateTime.h"
#include "eval/EvalWorkspace.h"
#include "eval/tests/EvalFixture.h"

using namespace eval_test;

namespace {

// Every bar's clock reads as the date and time conversions read its date,
// for bars at odd times of day, across a year's end, and for dates that are
// null or invalid; a market's dates are in order where all are valid and
// none steps back.
TEST(MarketClock, ReadsEachBarAsTheDateConversionsDo) {
  std::vector<Bar> prices(8, Bar{100.0, 101.0, 99.0, 100.5});
  MarketData m = MakeMarket(prices, platform::DateTime(2019, 12, 30, 9, 30, 0), 0.4375);
  m.dates[5] = platform::DateTime::MakeNull();
  m.dates[6] = platform::DateTime(0.0, platform::DateTime::Invalid);
  MarketData back = MakeMarket(prices, platform::DateTime(2021, 6, 1));
  back.dates[4] = back.dates[2];
  MarketData repeated = MakeMarket(prices, platform::DateTime(2021, 6, 1));
  repeated.dates[4] = repeated.dates[3];  // one date twice in a row is still in order
  GPMarkets markets =
      MakeRunMarkets({m, MakeMarket(prices, platform::DateTime(2021, 6, 1, 23, 59, 0)), back, repeated});
  EvalWorkspace ws;
  ASSERT_TRUE(UpdateClocks(ws, markets));
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& market = markets.GetMarket(i);
    for (std::int32_t b = 0; b < market.barCount; ++b) {
      SCOPED_TRACE(testing::Message() << "market " << i << " bar " << b);
      EXPECT_EQ(ws.Clocks[i].date[b], DateTimeToYYYYMMDD(market.dates[b]));
      EXPECT_EQ(ws.Clocks[i].time[b], DateTimeToHHMM(market.dates[b]));
      // A market with its dates in order has each bar's day, bit for bit.
      if (ws.Clocks[i].datesInOrder) {
        const double day = ws.ClockDays[i][b], value = market.dates[b].Value();
        EXPECT_EQ(std::memcmp(&day, &value, sizeof day), 0);
      }
    }
  }
  EXPECT_EQ(ws.Clocks[0].date[1], 20191230);
  EXPECT_EQ(ws.Clocks[0].time[1], 2000);  // 09:30 and 10.5 hours
  EXPECT_EQ(ws.Clocks[0].date[4], 20200101);
  EXPECT_EQ(ws.Clocks[0].time[4], 330);
  EXPECT_EQ(ws.Clocks[0].date[5], -10101);
  EXPECT_EQ(ws.Clocks[0].time[5], -101);
  EXPECT_FALSE(ws.Clocks[0].datesInOrder);
  EXPECT_TRUE(ws.Clocks[1].datesInOrder);
  EXPECT_FALSE(ws.Clocks[2].datesInOrder);
  EXPECT_TRUE(ws.Clocks[3].datesInOrder);
}

// A market changed in place between its bars' ends, its count and ends kept,
// looks the same to the clock and brackets made from it: once the workspace
// forgets its markets, as a new run's preparation does, both are made afresh.
TEST(MarketClock, AMarketChangedBetweenItsEndsIsLookedAtAfreshOnceForgotten) {
  std::vector<Bar> prices(8, Bar{100.0, 101.0, 99.0, 100.5});
  GPMarkets markets = MakeRunMarkets({MakeMarket(prices, platform::DateTime(2021, 6, 1))});
  EvalWorkspace ws;
  ASSERT_TRUE(UpdateClocks(ws, markets));
  EXPECT_TRUE(ws.Brackets[0].all);
  EXPECT_TRUE(ws.Clocks[0].datesInOrder);
  MarketData& m = markets.GetMarket(0);
  m.open[4] = 102.0;  // above its high
  m.dates[6] = platform::DateTime(m.dates[6].Value() + 0.5);
  m.dates[3] = m.dates[1];
  ForgetMarkets(ws);
  ASSERT_TRUE(UpdateClocks(ws, markets));
  EXPECT_FALSE(ws.Brackets[0].all);
  EXPECT_FALSE(ws.Clocks[0].datesInOrder);
  EXPECT_EQ(ws.Clocks[0].date[3], DateTimeToYYYYMMDD(m.dates[1]));
  // Back in order, the days are made afresh too.
  m.dates[3] = m.dates[2];
  ForgetMarkets(ws);
  ASSERT_TRUE(UpdateClocks(ws, markets));
  EXPECT_TRUE(ws.Clocks[0].datesInOrder);
  EXPECT_EQ(ws.ClockDays[0][6], m.dates[6].Value());
  EXPECT_EQ(ws.ClockDays[0][3], m.dates[2].Value());
}

}  // namespace
