#include <gtest/gtest.h>

#include <utility>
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

// The single market is taken apart from the general walk: both must visit the
// same series with the same markets, whatever the market and the node's series.
TEST(SameSymbolSeries, SingleMarketAsTheGeneralWalk) {
  using Visits = std::vector<std::pair<std::int32_t, const MarketData*>>;
  for (const wchar_t* symbol : {L"ES", L""})
    for (std::int32_t symbolType : {kSymbolFutures, kSymbolEquityCurve})
      for (std::int32_t series : {0, 2, 70})
        for (std::int32_t used : {1, 0})
          for (GPDataSeries nodeSeries : {0, 2, 5, 70}) {
            GPMarkets set = MakeMarkets({{symbol, 1, 0.0, series, symbolType}});
            set.markets[0].used = used;  // kept in the set, as a market switched off after the fact
            GPNode node;
            node.dataSeries = nodeSeries;
            Visits fast, general;
            ForEachSameSymbolSeries(set, node, [&](std::int32_t s, const MarketData* m) { fast.emplace_back(s, m); });
            same_symbol_detail::ScanSameSymbolSeries(
                set, node, [&](std::int32_t s, const MarketData* m) { general.emplace_back(s, m); });
            EXPECT_EQ(fast, general) << "symbol '" << symbol << "' type " << symbolType << " series " << series
                                     << " used " << used << " node series " << nodeSeries;
          }
}

}  // namespace
