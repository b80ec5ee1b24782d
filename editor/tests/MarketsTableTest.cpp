/*
 * Checks the table through which markets are edited: each row is one market, and the cells are
 * read as text and edited as text. MarketsTable works directly on the GPMarkets passed to it, so
 * an edit shows at once in the fixture's list. The Edit methods return whether a value changed.
 * Which data series a row may choose depends on what the other rows already use.
 */
#include "editor/markets/MarketsTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/BarTypes.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

class MarketsTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Four intraday markets of 5 minutes take series 0 to 3, so each row's series equals its row
    // number.
    for (const auto& [symbol, series] : {std::pair{L"ES", 0}, std::pair{L"NQ", 1}, std::pair{L"YM", 2},
                                         std::pair{L"GC", 3}}) {
      MarketData market;
      market.used = 1;
      market.symbol.Symbol = symbol;
      market.dataSeries = series;
      market.barType = kBarIntraday;
      market.barSize = 5;
      markets.markets.Add(market);
    }
    // Called after the rows are added, so the included list is built from all four.
    markets.UpdateIncluded();
  }
  GPMarkets markets;
};

TEST_F(MarketsTableTest, SeriesTakenByAnotherMarketAreNotOffered) {
  MarketsTable table(markets);
  // Series count from 0 but names from 1, so series 1 is Data2. Primary is not listed as used,
  // although ES holds it.
  EXPECT_THAT(table.UsedSeries(), ElementsAre(L"Data2", L"Data3", L"Data4"));
  const auto offers = table.SeriesOffers(1);
  EXPECT_EQ(offers.front(), L"Primary");
  EXPECT_THAT(offers, Contains(L"Data2"));  // its own
  EXPECT_THAT(offers, Not(Contains(L"Data3")));
  EXPECT_THAT(offers, Contains(L"Data5"));
  EXPECT_EQ(offers.size(), 18u);  // 20 less the two series of the others
  // Data9 is stored as series 8, which frees Data2 for the other rows.
  EXPECT_TRUE(table.EditSeries(1, L"Data9"));
  EXPECT_EQ(markets.markets[1].dataSeries, 8);
  EXPECT_THAT(table.SeriesOffers(0), Contains(L"Data2"));
}

TEST_F(MarketsTableTest, BarSizeCellFollowsTheBarType) {
  MarketsTable table(markets);
  EXPECT_EQ(table.BarSizeText(0).text, L"5");
  EXPECT_TRUE(table.BarSizeText(0).editable);
  EXPECT_TRUE(table.EditBarType(0, L"Daily"));
  // Daily bars have no size to show, but the stored 5 is kept and comes back with the Range type
  // below.
  EXPECT_EQ(table.BarSizeText(0).text, L"NA");
  EXPECT_FALSE(table.BarSizeText(0).editable);
  EXPECT_TRUE(table.EditBarType(0, L"Range"));
  EXPECT_EQ(table.BarSizeText(0).text, L"5");
  // The sign is dropped: -2.5 is stored as 2.5.
  EXPECT_TRUE(table.EditBarSize(0, L"-2.5"));
  EXPECT_DOUBLE_EQ(markets.markets[0].barSize, 2.5);
  // The row is already Intraday, so choosing it again is no change.
  EXPECT_TRUE(table.EditBarType(1, L"Intraday") == false);
  EXPECT_TRUE(table.EditBarSize(1, L"-15"));
  EXPECT_DOUBLE_EQ(markets.markets[1].barSize, 15.0);
  // An unknown type name is not refused; it changes the row to Unknown.
  EXPECT_TRUE(table.EditBarType(1, L"something else"));
  EXPECT_EQ(table.BarTypeText(1), L"Unknown");
}

TEST_F(MarketsTableTest, AddAndDeleteRows) {
  MarketsTable table(markets);
  // Both numbers refer to the rows as they stood before the call. Removing row 1 and then row 2 of
  // the shortened list would take GC and leave YM.
  EXPECT_TRUE(table.DeleteRows({1, 2}));
  ASSERT_EQ(table.RowCount(), 2);
  EXPECT_EQ(table.SymbolText(0), L"ES");
  EXPECT_EQ(table.SymbolText(1), L"GC");
  table.AddMarket();
  ASSERT_EQ(table.RowCount(), 3);
  EXPECT_EQ(table.BarTypeText(2), L"Unknown");
  EXPECT_EQ(table.BarSizeText(2).text, L"NA");
  EXPECT_EQ(table.SeriesText(2), L"Primary");
  EXPECT_TRUE(table.EditSymbol(2, L"CL"));
  // The same symbol a second time is no change.
  EXPECT_FALSE(table.EditSymbol(2, L"CL"));
  // A row number past the end deletes nothing.
  EXPECT_FALSE(table.DeleteRows({7}));
}

}  // namespace
