/*
 * Checks the text file of trades that goes with a PNR document. Each test builds a Sequence, asks
 * TradesFileColumns which columns it needs, and passes that same list to ComposeTradesFileBytes,
 * so the layout and the rows must agree. Rows end in CR LF and one NUL closes the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/PnrSequence.h"

using platform::DateTime;

namespace {

Trade LongTrade(double entryPrice, double netProfit) {
  Trade t;
  // One entry has a time of day and the exit has none, so both date forms appear in the output.
  t.entryTime = DateTime(2020, 1, 5, 15, 4, 5);
  t.exitTime = DateTime(2020, 1, 6);
  t.entryPrice = entryPrice;
  t.exitPrice = 130.0;
  t.direction = 1;
  t.quantity = 100;
  t.netProfit = netProfit;
  t.hasNetProfit = 1;
  return t;
}

}  // namespace

TEST(PnrTradesFile, TwoLongTradesUseTheSevenColumnLayout) {
  Sequence sequence{{LongTrade(123.45678, 250.0), LongTrade(100.0, 0.0)}, 2};
  const std::vector<std::int32_t> columns = TradesFileColumns(sequence);
  // The ids give the order of the fields: 5 is the direction, 6 the net profit, 8 the quantity.
  EXPECT_EQ(columns, (std::vector<std::int32_t>{0, 1, 2, 3, 5, 6, 8}));
  const std::string bytes = ComposeTradesFileBytes(sequence, columns);
  EXPECT_EQ(bytes, std::string("\"1/5/2020 3:04:05 PM\",\"123.4568\",\"1/6/2020\",\"130.00\",1,\"250.00\",100\r\n"
                               "\"1/5/2020 3:04:05 PM\",\"100.00\",\"1/6/2020\",\"130.00\",1,\"0.00\",100\r\n") +
                       std::string(1, '\0'));
}

TEST(PnrTradesFile, OptionalColumnsAppearOnEveryLine) {
  // The second count is 2 for three trades. Symbol and stop are set on one trade only, yet their
  // columns, 10 and 4, must appear for all three.
  Sequence sequence{{LongTrade(10.0, 5.0), LongTrade(10.0, 5.0), LongTrade(10.0, 5.0)}, 2};
  sequence.trades[1].symbol = L"ES";
  sequence.trades[1].hasStop = 1;
  sequence.trades[1].stopPrice = 9.5;
  for (Trade& t : sequence.trades) {
    t.hasRisk = 1;
    t.risk = 40.0;
  }
  const std::vector<std::int32_t> columns = TradesFileColumns(sequence);
  EXPECT_EQ(columns, (std::vector<std::int32_t>{10, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
  const std::string bytes = ComposeTradesFileBytes(sequence, columns);
  const std::string tail = ",1,\"5.00\",";
  EXPECT_NE(bytes.find("\"\",\"1/5/2020"), std::string::npos);              // no symbol: empty quotes
  EXPECT_NE(bytes.find("\"ES\",\"1/5/2020"), std::string::npos);
  EXPECT_NE(bytes.find("\"130.00\",\"0\",1"), std::string::npos);            // no stop: "0"
  EXPECT_NE(bytes.find("\"130.00\",\"9.50\",1"), std::string::npos);
  EXPECT_NE(bytes.find(tail + "\"40.00\",100\r\n"), std::string::npos);
  EXPECT_NE(bytes.find(tail + "\"0.00\",100\r\n"), std::string::npos);      // third trade: beyond the second count
}

TEST(PnrTradesFile, SymbolCannotAddColumnsOrRows) {
  Sequence sequence{{LongTrade(10.0, 5.0)}, 1};
  // Quotes, commas, CR and LF are each replaced by one underscore, so the three characters between
  // A and B become "___". The counts below then prove one row with no extra separators.
  sequence.trades[0].symbol = L"A\",\"B\r\nC,D";
  const std::vector<std::int32_t> columns = TradesFileColumns(sequence);
  const std::string bytes = ComposeTradesFileBytes(sequence, columns);
  EXPECT_EQ(bytes.substr(0, 14), "\"A___B__C_D\",\"");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), ','), static_cast<std::ptrdiff_t>(columns.size() - 1));
}
