/*
 * Runs CheckStrategyCodeType on small strategies and compares the complete list of messages it
 * returns, in order. Strategy() makes an empty genome for one code type and rebuilds the global
 * NodeDescTable for that type; a test then changes orders, markets or rule trees and checks again.
 * An empty list means the strategy suits the code type. Because the table is shared, the latest
 * Strategy() call decides which code type it describes, and TearDown puts the default table back.
 */
#include "editor/check/CodeTypeCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "genome/QWGenome.h"
#include "genome/tests/RuleTreeFixture.h"
#include "rules/NodeDescTable.h"
#include "testsupport/MarketsFixture.h"
#include "testsupport/RuleTestSettings.h"

namespace {

using ::testing::ElementsAre;
using genome_test::MakeTree;

constexpr GPNodeType kAnd = 0;
constexpr GPNodeType kGreaterThan = 3;
constexpr GPNodeType kSMA = 7;
constexpr GPNodeType kRSI = 11;
constexpr GPNodeType kClose = 22;
constexpr GPNodeType kConstant = 27;

class CodeTypeCheckTest : public ::testing::Test {
 protected:
  // The table outlives the fixture, so a test running later in the same program would otherwise
  // see the node set of the last code type used here.
  void TearDown() override { NodeDescTable.Rebuild(kCurrentNodeSchema, GPSettings(), true); }

  // An empty strategy under `codeType` trading `sides` in its code settings.
  QWGenome Strategy(std::int32_t codeType, std::int32_t sides) {
    QWGenome genome;
    genome.Clear();
    genome.CodeSettings.CodeType = codeType;
    genome.CodeSettings.MarketSides = sides;
    genome.BuildSettings.MarketSides = 0;  // the side the strategy was built for, not the one edited
    // A test that needs two code types has to finish its checks on the first genome before it
    // calls Strategy() for the second.
    NodeDescTable.Rebuild(kCurrentNodeSchema, rules_test::MakeSettings(codeType), false);
    return genome;
  }

  static GPOrder Exit(GPOrderType type) {
    GPOrder order;
    order.type = type;
    return order;
  }

  // [>][SMA][RSI][Close][14][20][50]: an average of an RSI, nested.
  static RuleTree NestedTree(GPDataSeries series = 0) {
    // Nodes are listed parent first: SMA takes RSI(Close, 14) and 20, and the final 50 is the
    // right side of the comparison.
    RuleTree tree = MakeTree({{kGreaterThan}, {kSMA}, {kRSI}, {kClose}, {kConstant, 14}, {kConstant, 20}, {kConstant, 50}});
    // The series goes on all seven nodes, yet a check of this tree is expected to report a missing
    // series once.
    for (GPNode& node : tree) node.dataSeries = series;
    return tree;
  }
  // [>][SMA][Close][20][Close]: nothing nested.
  static RuleTree PlainTree() {
    return MakeTree({{kGreaterThan}, {kSMA}, {kClose}, {kConstant, 20}, {kClose}});
  }
};

TEST_F(CodeTypeCheckTest, AmiBrokerTradesOneSide) {
  QWGenome genome = Strategy(3, 2);
  EXPECT_THAT(CheckStrategyCodeType(genome),
              ElementsAre(L"-- Code Error -- For AmiBroker code, a strategy can only trade one side of the market, "
                          L"either long-only or short-only."));
  // The check leaves the code type in CodeTextType even when it has reported an error.
  EXPECT_EQ(genome.CodeTextType, 3);
  QWGenome longOnly = Strategy(3, 0);
  EXPECT_THAT(CheckStrategyCodeType(longOnly), ElementsAre());
}

TEST_F(CodeTypeCheckTest, NinjaTraderEndOfDayExitOnDailyBarsWarns) {
  QWGenome daily = Strategy(8, 0);
  // Index 0 holds the entry order, so Add puts the exit at index 1, where exits start to count.
  daily.LongOrders.Add(Exit(kExitEndOfDay));
  daily.BuildMarkets = test_support::MakeMarkets({{L"ES", 1}});
  EXPECT_THAT(CheckStrategyCodeType(daily),
              ElementsAre(L"-- Code Warning -- End-of-day exit only valid for intraday data in NinjaTrader 8 code."));

  // The copy keeps the exit and differs only in its market, so the bar type alone decides whether
  // the warning appears.
  QWGenome minutes = daily;
  minutes.BuildMarkets = test_support::MakeMarkets({{L"ES", 0, 5.0}});
  EXPECT_THAT(CheckStrategyCodeType(minutes), ElementsAre());

  // An end-of-day exit in the entry's place counts as absent.
  QWGenome atEntry = Strategy(2, 0);
  atEntry.LongOrders[0] = Exit(kExitEndOfDay);
  EXPECT_THAT(CheckStrategyCodeType(atEntry), ElementsAre());
  // Index 0 still holds the end-of-day exit. Only the end-of-week exit at index 1 is reported,
  // which shows that the scan starts after the entry.
  atEntry.LongOrders.Add(Exit(kExitEndOfWeek));
  EXPECT_THAT(CheckStrategyCodeType(atEntry),
              ElementsAre(L"-- Code Error -- End-of-week exit not allowed in MetaTrader 4 (MQL4) code."));
}

TEST_F(CodeTypeCheckTest, SeriesWithoutASymbolIsNamedByItsNumber) {
  QWGenome genome = Strategy(4, 0);
  genome.LongEntryTree = PlainTree();
  // Series are stored from 0 and shown from 1: the stored 2 appears as "data series 3". The
  // markets below define 0 and 1.
  genome.LongEntryTree[1].dataSeries = 2;
  genome.BuildMarkets = test_support::MakeMarkets({{L"ES", 0, 5.0, 0}, {L"NQ", 0, 5.0, 1}});
  EXPECT_THAT(CheckStrategyCodeType(genome),
              ElementsAre(L"-- Code Error -- Strategy references data series 3 but no symbol for this data series "
                          L"has been defined."));
  // Series 1 now has no market, which is no error because no node uses it.
  genome.BuildMarkets = test_support::MakeMarkets({{L"ES", 0, 5.0, 0}, {L"YM", 0, 5.0, 2}});
  EXPECT_THAT(CheckStrategyCodeType(genome), ElementsAre());
}

TEST_F(CodeTypeCheckTest, MetaTraderNestingOncePerTreeOnTheSidesEdited) {
  QWGenome genome = Strategy(2, 1);  // short only in the code settings, long in the build settings
  genome.LongEntryTree = NestedTree();
  // Two nestings in the short entry rule: one message for the rule.
  genome.ShortEntryTree = MakeTree({{kAnd},
                                    {kGreaterThan}, {kSMA}, {kRSI}, {kClose}, {kConstant, 14}, {kConstant, 20},
                                    {kConstant, 50},
                                    {kGreaterThan}, {kSMA}, {kRSI}, {kClose}, {kConstant, 9}, {kConstant, 5},
                                    {kConstant, 40}});
  EXPECT_THAT(CheckStrategyCodeType(genome),
              ElementsAre(L"-- Code Error -- Nested indicator found in short entry rule. Nested indicators not "
                          L"allowed in MT4 code."));
  // The long entry tree is still nested here, so the empty list shows that a short-only strategy
  // skips the long rules.
  genome.ShortEntryTree = PlainTree();
  EXPECT_THAT(CheckStrategyCodeType(genome), ElementsAre());
}

TEST_F(CodeTypeCheckTest, ExitRulesCountOnlyWithAnExitAtMarketAfterTheEntry) {
  QWGenome genome = Strategy(2, 0);
  // Without a market exit, neither the nesting nor the undefined series 3 is reported; adding the
  // exit below brings out both, the nesting first.
  genome.LongExitTree = NestedTree(3);
  EXPECT_THAT(CheckStrategyCodeType(genome), ElementsAre());
  genome.LongOrders.Add(Exit(kExitAtMarket));
  EXPECT_THAT(CheckStrategyCodeType(genome),
              ElementsAre(L"-- Code Error -- Nested indicator found in long exit rule. Nested indicators not "
                          L"allowed in MT4 code.",
                          L"-- Code Error -- Strategy references data series 4 but no symbol for this data series "
                          L"has been defined."));
}

}  // namespace
