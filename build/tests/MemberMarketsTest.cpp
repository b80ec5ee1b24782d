#include <gtest/gtest.h>

#include "build/DriverSupport.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "genome/GPGenome.h"
#include "testsupport/MarketsFixture.h"

namespace {

// A member carries the run's markets as definitions: its copies, made at every
// tournament and publication, never drag the bars along.
TEST(MemberMarkets, BuildSettingsGiveTheMarketsWithoutTheirBars) {
  GPMarkets markets = test_support::MakeMarkets({{L"ES"}, {L"NQ", 1, 0.0, 1}});
  for (std::int32_t i = 0; i < 3; ++i) {
    markets.markets[0].close.Add(100.0 + i);
    markets.markets[0].dates.Add(platform::DateTime(2024, 1, 2 + i));
  }
  markets.markets[0].barCount = 3;
  GPSettings settings;
  settings.TreeDepth = 6;

  GPGenome member;
  ApplyBuildSettings(member, settings, markets, 1);
  EXPECT_TRUE(member.BuildMarkets == markets);
  EXPECT_TRUE(member.EvalMarkets == markets);
  EXPECT_EQ(member.BuildMarkets.markets[0].barCount, 3);
  EXPECT_EQ(member.BuildMarkets.markets[0].close.count, 0);
  EXPECT_EQ(member.EvalMarkets.markets[0].dates.count, 0);
  EXPECT_EQ(member.BuildSettings.TreeDepth, 6);
  EXPECT_EQ(member.CodeSettings.TreeDepth, 6);
}

}  // namespace
