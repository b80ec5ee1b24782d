/*
 * Checks the questions a QWGenome answers about itself: bars of history needed, tree depth, number
 * of inputs, matching markets, position sizing and protective stops, plus the refresh of its node
 * descriptions. Most tests start from BareGenome and add one thing at a time, so an expected
 * number builds on the lines before it and the steps cannot be reordered. Tests that rebuild the
 * shared node table put the default one back at the end.
 */
#include <gtest/gtest.h>

#include "genome/tests/GenomeFixture.h"
#include "testsupport/MarketsFixture.h"
#include "testsupport/RuleTestSettings.h"

using namespace genome_test;
using namespace test_support;

namespace {

// A genome without trees whose orders need no history.
QWGenome BareGenome() {
  QWGenome genome;
  genome.LongOrders = MakeOrders({kEnterAtMarket});
  genome.ShortOrders = MakeOrders({kEnterAtMarket}, kSideShort);
  return genome;
}

// The answer is the largest need among the parts in use, never their sum, and 1 is the least seen
// for a genome with nothing but market entries.
TEST(QWGenomeMaxBarsBack, TreesInUseNetworksAndOrders) {
  const GPSettings settings;
  QWGenome genome = BareGenome();
  EXPECT_EQ(genome.MaxBarsBack(settings), 1);
  GPOrder atr = MakeOrder(kTrailingStopATR, kSideLong, kNodeNone, kATR);
  // The ATR length sits in the offset node's param1 and sets the need to 30.
  atr.node2.param1 = 30;
  genome.LongOrders.Add(atr);
  EXPECT_EQ(genome.MaxBarsBack(settings), 30);

  genome.LongEntryTree = MakeTree({{kCrossesAbove}, {kClose}, {kSMA}, {kClose}, {kConstant, 40, 1}});
  // A 40-bar average reaches back 39 bars, and the crossing also looks at the bar before, which
  // makes 40. Under a plain comparison the 60-bar average below gives 59.
  EXPECT_EQ(genome.MaxBarsBack(settings), 40);

  // The exit tree counts only behind an "Exit at Market" after the entry.
  genome.ShortExitTree = MakeTree({{kGreaterThan}, {kClose}, {kSMA}, {kClose}, {kConstant, 60, 1}});
  // Here the exit is at index 0, the entry's slot, so the exit tree is not in use and the result
  // stays at 40.
  genome.ShortOrders = MakeOrders({kExitAtMarket}, kSideShort);
  EXPECT_EQ(genome.MaxBarsBack(settings), 40);
  genome.ShortOrders = MakeOrders({kEnterAtMarket, kExitAtMarket}, kSideShort);
  EXPECT_EQ(genome.MaxBarsBack(settings), 59);

  genome.NNInputTrees.Add(MakeTree({{kSMA}, {kClose}, {kConstant, 80, 1}}));
  EXPECT_EQ(genome.MaxBarsBack(settings), 59);
  // The input trees of the simple network count once the genome's own build settings switch it on:
  // 80 bars give 79.
  genome.BuildSettings.UseNNIndicator = 1;
  EXPECT_EQ(genome.MaxBarsBack(settings), 79);

  genome.NeuralNet.inputTrees.Add(MakeTree({{kSMA}, {kClose}, {kConstant, 90, 1}}));
  EXPECT_EQ(genome.MaxBarsBack(settings), 79);
  // The deep network is switched on by the settings passed in, not by those inside the genome.
  GPSettings withNetwork;
  withNetwork.IncludeDNN = 1;
  EXPECT_EQ(genome.MaxBarsBack(withNetwork), 89);
}

TEST(QWGenomeTreeTooDeep, TreesInUseOfTheBuildSidesAndTheNetworkInputs) {
  QWGenome genome = BareGenome();
  genome.MaxDepth = 2;
  genome.BuildSettings.MarketSides = 2;
  // Depth counts steps below the root: comparison, average, its argument make 2, which just meets
  // MaxDepth.
  genome.LongEntryTree = MakeTree({{kGreaterThan}, {kClose}, {kSMA}, {kClose}, {kConstant, 10, 1}});
  EXPECT_EQ(genome.TreeTooDeep(5), 0);
  genome.LongExitTree = MakeSampleTree();  // depth 3, not in use
  genome.LongOrders = MakeOrders({kExitAtMarket});
  EXPECT_EQ(genome.TreeTooDeep(5), 0);
  genome.LongOrders = MakeOrders({kEnterAtMarket, kExitAtMarket});
  EXPECT_EQ(genome.TreeTooDeep(5), 1);
  // With sides 1 the long trees no longer matter, so the exit tree that was too deep is ignored
  // until the short entry gets one too.
  genome.BuildSettings.MarketSides = 1;
  EXPECT_EQ(genome.TreeTooDeep(5), 0);
  genome.ShortEntryTree = MakeSampleTree();
  EXPECT_EQ(genome.TreeTooDeep(5), 1);

  QWGenome network = BareGenome();
  // The argument limits the number of network input trees, not their depth: three single-node
  // trees exceed 2 and fit 3, and they count only with the network switched on.
  for (int i = 0; i < 3; ++i) network.NNInputTrees.Add(MakeTree({{kClose}}));
  EXPECT_EQ(network.TreeTooDeep(2), 0);
  network.BuildSettings.UseNNIndicator = 1;
  EXPECT_EQ(network.TreeTooDeep(2), 1);
  EXPECT_EQ(network.TreeTooDeep(3), 0);
}

TEST(QWGenomeCountInputs, ConstantsShiftsOrdersAndSides) {
  QWGenome genome = BareGenome();
  genome.CodeSettings.MarketSides = 0;
  genome.CountInputs();
  EXPECT_EQ(genome.InputCount, 2);  // a long-only strategy ends with 2 more

  genome.LongEntryTree = MakeSampleTree();  // constants 10, 14, 70
  genome.LongEntryTree[3].barShift = 2;      // and a shifted average
  genome.LongExitTree = MakeTree({{kGreaterThan}, {kClose}, {kConstant, 1.5, 19}});  // a literal
  genome.LongOrders = MakeOrders({kEnterAtMarket, kExitAtMarket});  // any index counts
  genome.CodeSettings.EntryWindow = 1;
  genome.CountInputs();
  // Three constants, one bar shift, nothing for the literal, two for the entry window and two for
  // a long-only strategy: 8 in total.
  EXPECT_EQ(genome.InputCount, 3 + 1 + 0 + 2 + 2);

  // Symmetric sides: the short tree adds only its levels.
  QWGenome both = BareGenome();
  both.CodeSettings.MarketSides = 2;
  both.BuildSettings.MarketSides = 2;
  both.BuildSettings.LongShortSymmetry = 1;
  // The length 14 is shared with the long side under symmetry, so just the level 30 adds an input.
  // Without symmetry both constants count, which gives 2 + 2.
  both.ShortEntryTree = MakeTree({{kLessThan}, {kRSI}, {kClose}, {kConstant, 14, 1}, {kConstant, 30, 6}});
  both.CountInputs();
  EXPECT_EQ(both.InputCount, 1 + 2);
  both.BuildSettings.LongShortSymmetry = 0;
  both.CountInputs();
  EXPECT_EQ(both.InputCount, 2 + 2);
}

TEST(QWGenomeCountInputs, SharedATRAndSharedStops) {
  QWGenome genome = BareGenome();
  genome.CodeSettings.MarketSides = 0;
  genome.LongOrders.RemoveAll();
  for (GPOrderType type : {kEnterOnStopPrice, kExitAtTargetPrice, kProtectiveStopPrice})
    genome.LongOrders.Add(MakeOrder(type, kSideLong, kClose, kATR));
  // Summed from the orders themselves, so the test depends on how ATR lengths are counted and not
  // on each order's own parameters.
  std::int32_t parameters = 0;
  for (const GPOrder& order : genome.LongOrders) parameters += order.CountParameters();
  genome.CountInputs();
  // Each of the three orders brings an ATR length of its own; sharing the ATR below reduces the 3
  // to 1.
  EXPECT_EQ(genome.InputCount, parameters + 3 + 2);
  genome.SharedATR = 1;
  genome.CountInputs();
  EXPECT_EQ(genome.InputCount, parameters + 1 + 2);

  // Short orders of their own; the stop on the entry bar is the long side's.
  QWGenome both = BareGenome();
  both.CodeSettings.MarketSides = 2;
  both.BuildSettings.MarketSides = 2;
  both.BuildSettings.StopsOnEntryBar = 1;
  both.ShortOrders.Add(MakeOrder(kProtectiveStopMoney, kSideShort));
  both.ShortOrders.Add(MakeOrder(kProtectiveStopPrice, kSideShort, kClose, kATR));
  both.ShortOrders.Add(MakeOrder(kExitAfterBars, kSideShort));
  both.CountInputs();
  EXPECT_EQ(both.InputCount, 1 + 2);  // N bars, then no ATR of its own
  both.BuildSettings.StopsOnEntryBar = 0;
  both.CountInputs();
  // With the flag off the short stops count again, and the price stop adds the one ATR length.
  std::int32_t shortParameters = 0;
  for (const GPOrder& order : both.ShortOrders) shortParameters += order.CountParameters();
  EXPECT_EQ(both.InputCount, shortParameters + 2 + 1);
}

TEST(QWGenomeCountInputs, NetworksAndCustomIndicators) {
  GPSettings settings = rules_test::MakeSettings(0, 1, {{8}});
  settings.CustInds[0].NumInputs = 2;
  // The table takes custom indicators from the settings, so it must be rebuilt after NumInputs
  // changes and before a tree uses the custom node type.
  rules_test::RebuildTable(settings);
  QWGenome genome = BareGenome();
  genome.CodeSettings.MarketSides = 0;
  genome.BuildSettings = settings;
  genome.LongEntryTree = MakeTree({{kGreaterThan}, {kFirstCustomNodeType}, {kClose}});
  genome.CountInputs();
  // The custom node contributes its 2 inputs though the tree contains no constant.
  EXPECT_EQ(genome.InputCount, 2 + 2);

  genome.LongEntryTree.RemoveAll();
  genome.NNInputTrees.Add(MakeTree({{kSMA}, {kClose}, {kConstant, 10, 1}}));
  genome.NNWeights.SetSize(7);
  genome.CodeSettings.UseNNIndicator = 1;
  genome.CountInputs();
  // One length in the input tree, seven weights, and the two of a long-only strategy.
  EXPECT_EQ(genome.InputCount, 1 + 7 + 2);
  genome.CodeSettings.IncludeDNN = 1;  // the deep network's inputs instead
  genome.NeuralNet.inputTrees.Add(MakeTree({{kSMA}, {kClose}, {kConstant, 10, 1}}));
  genome.NeuralNet.inputTrees.Add(MakeTree({{kRSI}, {kClose}, {kConstant, 14, 1}}));
  genome.CountInputs();
  // The two deep network trees bring one length each; the seven weights and the simple network's
  // tree drop out.
  EXPECT_EQ(genome.InputCount, 2 + 2);
  // Other tests use the same table, so the custom indicator must not stay in it.
  rules_test::RebuildTable(GPSettings());
}

TEST(QWGenomeMarketsMatch, ByFileOrSymbolAndBars) {
  QWGenome genome;
  genome.BuildMarkets = MakeMarkets({{L"ES", 0, 5, 0, 0, L"es.txt"}, {L"", 1, 0, 1, 0, L"nq.txt"}});
  // With no markets to compare there is nothing that fails to match.
  EXPECT_EQ(genome.MarketsMatch(GPMarkets()), 1);
  // The same symbol with another file matches, and so does the same file with another symbol on
  // the next line.
  EXPECT_EQ(genome.MarketsMatch(MakeMarkets({{L"ES", 0, 5, 0, 0, L"other.txt"}})), 1);
  EXPECT_EQ(genome.MarketsMatch(MakeMarkets({{L"NQ", 1, 0, 0, 0, L"nq.txt"}})), 1);
  EXPECT_EQ(genome.MarketsMatch(MakeMarkets({{L"NQ", 1, 0, 0, 0, L"nq2.txt"}})), 0);  // empty build symbol
  EXPECT_EQ(genome.MarketsMatch(MakeMarkets({{L"ES", 0, 15, 0, 0, L"x"}})), 0);
  EXPECT_EQ(genome.MarketsMatch(MakeMarkets({{L"ES", 1, 0, 0, 0, L"x"}})), 0);
  // One market without a partner among the build markets is enough to fail the whole list.
  EXPECT_EQ(genome.MarketsMatch(MakeMarkets({{L"ES", 0, 5, 0, 0, L"x"}, {L"YM", 1, 0, 0, 0, L"y"}})), 0);
  // Under the bar-size search the market must trade on the optimal bar size.
  genome.BuildSettings.TryBarSizes = 1;
  genome.OptimalBarSize = 15;
  // The 15-minute market now matches although the build market has 5, and 5 itself no longer does.
  EXPECT_EQ(genome.MarketsMatch(MakeMarkets({{L"ES", 0, 15, 0, 0, L"x"}})), 1);
  EXPECT_EQ(genome.MarketsMatch(MakeMarkets({{L"ES", 0, 5, 0, 0, L"x"}})), 0);
}

TEST(QWGenomePositionSizing, CopiesMethodParameterAndOptions) {
  QWGenome genome;
  genome.CodeSettings.SizingMethod = 2;
  genome.CodeSettings.EquityPctParam = 1.5;
  genome.CodeSettings.MaxSize = 500;
  GPSettings settings;
  // Returns 1 when the target changed and 0 when it already agreed, so a repeated call gives 0.
  EXPECT_EQ(genome.CopyPositionSizingTo(settings), 1);
  EXPECT_EQ(settings.SizingMethod, 2);
  EXPECT_EQ(settings.EquityPctParam, 1.5);
  EXPECT_EQ(settings.MaxSize, 500);
  EXPECT_EQ(genome.CopyPositionSizingTo(settings), 0);
  // Flips a 0 or 1 option, so that a difference in an option alone is noticed.
  genome.CodeSettings.AccumulateEquity = 1 - settings.AccumulateEquity;
  EXPECT_EQ(genome.CopyPositionSizingTo(settings), 1);
  // Each method brings its own parameter: method 2 copied the equity percentage, method 0 copies
  // the fixed size.
  genome.CodeSettings.SizingMethod = 0;
  genome.CodeSettings.FixedSizeParam = 300;
  EXPECT_EQ(genome.CopyPositionSizingTo(settings), 1);
  EXPECT_EQ(settings.FixedSizeParam, 300);
}

// The code settings' sides pick the rule: 0 looks at the long orders, 1 at the short ones, and 2
// also depends on the build settings. Only the long side has a stop here, which tells these cases
// apart.
TEST(QWGenomeProtectiveStop, OnTheEntryBarBySides) {
  QWGenome genome = BareGenome();
  genome.LongOrders.Add(MakeOrder(kProtectiveStopMoney));
  genome.CodeSettings.StopsOnEntryBar = 0;
  genome.BuildSettings.StopsOnEntryBar = 0;
  EXPECT_EQ(genome.UsesProtectiveStop(), 0);
  genome.CodeSettings.StopsOnEntryBar = 1;
  genome.CodeSettings.MarketSides = 0;
  EXPECT_EQ(genome.UsesProtectiveStop(), 1);
  genome.CodeSettings.MarketSides = 1;
  EXPECT_EQ(genome.UsesProtectiveStop(), 0);
  genome.CodeSettings.MarketSides = 2;
  genome.BuildSettings.MarketSides = 2;
  EXPECT_EQ(genome.UsesProtectiveStop(), 0);  // the build settings' flag is off
  genome.BuildSettings.StopsOnEntryBar = 1;
  EXPECT_EQ(genome.UsesStopOnEntryBarEitherSide(), 1);
  EXPECT_EQ(genome.UsesProtectiveStop(), 1);
  // Code for both sides from a build for one side does not qualify, even with the flag still on.
  genome.BuildSettings.MarketSides = 0;
  EXPECT_EQ(genome.UsesProtectiveStop(), 0);
  // A value outside 0 to 2 gives 0.
  genome.CodeSettings.MarketSides = 3;
  EXPECT_EQ(genome.UsesProtectiveStop(), 0);
}

TEST(QWGenomeUpdateNodeDescs, NodesTakeTheRebuiltTable) {
  BuildDefaultTable();
  QWGenome genome;
  genome.LongEntryTree = MakeSampleTree();
  genome.NNInputTrees.Add(MakeTree({{kClose}}));
  genome.NeuralNet.inputTrees.Add(MakeTree({{kClose}}));
  // A reference into the genome, so the edits below change the genome's own tree.
  RuleTree& old = genome.ShortEntryTree = MakeTree({{kSMA}, {kClose}, {kConstant, 10, 1}});
  // Sets the node up as one from an older schema whose argument slots are missing, which the
  // update has to fill in from the table.
  old[0].schema = 14100;
  old[0].argTypes.RemoveAll();

  rules_test::RebuildTable(rules_test::MakeSettings(2));  // MQL4 code
  // Has to follow each rebuild of the table, so that nodes refer to its current entries.
  genome.UpdateNodeDescs();
  // Addresses are compared, not contents: a node must refer to the table's entry itself, in the
  // network trees as much as in the entry trees.
  for (const RuleTree* tree : {&genome.LongEntryTree, &genome.ShortEntryTree, &genome.NNInputTrees[0],
                               &genome.NeuralNet.inputTrees[0]})
    for (const GPNode& node : *tree) EXPECT_EQ(&node.Desc(), &NodeDescTable[node.nodeType]);
  // The table's slots are assigned to the node's list type first, so that both sides of the
  // comparison have one type.
  SlotTypeList smaSlots;
  smaSlots = NodeDescTable[kSMA].argTypes;
  EXPECT_EQ(old[0].argTypes, smaSlots);
  EXPECT_EQ(genome.LongEntryTree[1].argTypes.count, 2);
  rules_test::RebuildTable(GPSettings());
}

}  // namespace
