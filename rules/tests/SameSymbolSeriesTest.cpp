#include <gtest/gtest.h>

#include <vector>

#include "data/GPMarkets.h"
#include "rules/GPNode.h"
#include "rules/SameSymbolSeries.h"
#include "testsupport/MarketsFixture.h"

namespace {

using test_support::MakeMarkets;

std::vector<std::int32_t> SameSymbol(const GPMarkets& markets, GPDataSeries series) {
  GPArrayF<std::int32_t> list;
  GPNode node;
  node.dataSeries = series;
  ListSameSymbolSeries(markets, list, node);
  return {list.begin(), list.end()};
}

TEST(SameSymbolSeries, PrimariesAndSecondarySeries) {
  constexpr std::int32_t kFutures = kSymbolFutures;
  GPMarkets set = MakeMarkets({{L"ES", 1, 0.0, 0, kFutures, {}, 0},
                               {L"ES", 1, 0.0, 0, kFutures},
                               {L"EQ", 1, 0.0, 0, kSymbolEquityCurve},
                               {L"ES", 1, 0.0, 2, kFutures},
                               {L"NQ", 1, 0.0, 1, kFutures},
                               {L"ES", 1, 0.0, 3, kFutures}});
  EXPECT_EQ(SameSymbol(set, 2), (std::vector<std::int32_t>{0, 2, 3}));  // one primary: every ES series, 0 included

  MarketData second;  // a second primary
  second.symbol.Symbol = L"ES";
  second.symbol.SymbolType = kSymbolFutures;
  second.used = 1;
  set.markets.Add(second);
  set.UpdateIncluded();
  EXPECT_EQ(SameSymbol(set, 2), (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(SameSymbol(set, 0), (std::vector<std::int32_t>{0}));
}

}  // namespace
