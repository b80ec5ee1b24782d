/*
 * Checks that an edited copy of the market list is taken into the document only if it differs, and
 * that a changed market loses its data file name.
 */
#include "editor/markets/MarketsEdit.h"

#include <gtest/gtest.h>

#include "editor/document/EditorDocument.h"

namespace {

MarketData Market(const wchar_t* symbol, const wchar_t* file) {
  MarketData market;
  market.used = 1;
  market.symbol.Symbol = symbol;
  market.symbol.FileName = file;
  return market;
}

TEST(ApplyEditedMarkets, OnlyChangedMarketsLoseTheirDataFile) {
  EditorDocument document;
  // A reference into the document, so the checks below see what was applied.
  GPMarkets& markets = document.doc.genome.BuildMarkets;
  markets.markets.Add(Market(L"ES", L"es.txt"));
  markets.markets.Add(Market(L"NQ", L"nq.txt"));
  markets.included.Add(0);
  markets.included.Add(1);
  document.modified = false;

  GPMarkets edited = markets;
  EXPECT_FALSE(ApplyEditedMarkets(document, edited));
  EXPECT_FALSE(document.modified);

  // nq.txt belonged to the old symbol NQ, so the name is emptied, while ES keeps es.txt.
  edited.markets[1].symbol.Symbol = L"YM";
  EXPECT_TRUE(ApplyEditedMarkets(document, edited));
  EXPECT_TRUE(document.modified);
  EXPECT_EQ(markets.markets[0].symbol.FileName, L"es.txt");
  EXPECT_EQ(markets.markets[1].symbol.FileName, L"");
  EXPECT_EQ(markets.markets[1].symbol.Symbol, L"YM");
}

}  // namespace
