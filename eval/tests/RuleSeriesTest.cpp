#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "eval/RuleSeries.h"
#include "rules/AdaptiveAverages.h"
#include "eval/tests/EvalFixture.h"
#include "genome/tests/RuleTreeFixture.h"

using namespace eval_test;
using genome_test::BuildDefaultTable;
using genome_test::MakeTree;
using genome_test::NodeSpec;

namespace {

using platform::DateTime;

class Notices : public EvalMessageSink {
 public:
  std::vector<std::wstring> texts;
  void Message(std::wstring_view text, std::int32_t) override { texts.emplace_back(text); }
  void Progress(std::int32_t, std::int32_t) override {}
};

// Series evaluation over the given markets, every bar usable.
struct SeriesBench {
  GPGenome genome = MakeGenome();
  GPMarkets markets;
  EvalWorkspace ws;
  BuildRetErr error;
  Notices notices;
  RunContext run;

  explicit SeriesBench(GPMarkets m) : markets(std::move(m)) {
    BuildDefaultTable();
    run.error = &error;
    run.messages = &notices;
    const std::int32_t n = markets.GetNumMarkets();
    ws.MarketStates.SetSize(n);
    ws.InvalidFlags.SetSize(n);
    ws.Terms.SetSize(n);
    for (std::int32_t i = 0; i < n; ++i) {
      ws.MarketStates[i].firstBar = 0;
      ws.MarketStates[i].lastBar = markets.GetMarket(i).barCount - 1;
      ws.InvalidFlags[i] = 0;
    }
    ws.SeriesMarket = 0;
  }
  std::vector<double> Tree(const RuleTree& tree) {
    std::int32_t index = 0;
    GPArrayF<double> out;
    if (EvaluateTree(genome, ws, markets, index, out, tree, 0, run) == 0) return {};
    return std::vector<double>(out.begin(), out.end());
  }
};

TEST(ComputeRuleSeries, EmptyExitTreeWithExitAtMarketIsAlwaysTrue) {
  SeriesBench b(MakeRunMarkets({MakeMarket(FlatBars(20))}));
  b.genome.LongOrders = Orders({Order(kEnterAtMarket), Order(kExitAtMarket)});
  b.genome.CodeSettings.MarketSides = 0;
  GenomeRuleSeries series;
  ASSERT_EQ(series.ComputeRuleSeries(b.genome, b.ws, b.markets, 0, b.run), 1);
  const GPArrayF<std::int32_t>& exits = b.ws.LongExitSeries[0];
  ASSERT_EQ(exits.count, 20);
  for (std::int32_t v : exits) EXPECT_EQ(v, 1);
}

// With no hidden nodes the indicator is tanh of its one input, the close
// scaled to -1..1 within the last three bars: 1 on a new high, -1 on a new
// low, past the gates at 0.5 and -0.5.
TEST(ComputeRuleSeries, TheNetworkIndicatorLetsLongEntriesThroughOnRisesAndShortOnFalls) {
  std::vector<Bar> bars;
  for (int i = 0; i < 20; ++i) {
    const double c = i < 10 ? 100.0 + i : 109.0 - 2.0 * (i - 9);
    bars.push_back(Bar{c, c + 0.5, c - 0.5, c});
  }
  SeriesBench b(MakeRunMarkets({MakeMarket(bars)}));
  GPGenome& g = b.genome;
  g.BuildSettings.UseNNIndicator = g.CodeSettings.UseNNIndicator = 1;
  g.NNInputTrees.Add(MakeTree({{genome_test::kClose}}));
  g.InputLookback = 3;
  g.HiddenNodes = 0;
  g.NNWeights.Add(1.0);  // the input's weight
  g.NNWeights.Add(0.0);  // the bias
  GenomeRuleSeries series;
  ASSERT_EQ(series.ComputeRuleSeries(g, b.ws, b.markets, 0, b.run), 1) << b.error.code;
  std::vector<std::int32_t> longs(20, 0), shorts(20, 0);
  for (int i = 1; i < 10; ++i) longs[static_cast<std::size_t>(i)] = 1;
  for (int i = 10; i < 20; ++i) shorts[static_cast<std::size_t>(i)] = 1;
  const GPArrayF<std::int32_t>& longEntries = b.ws.LongEntrySeries[0];
  const GPArrayF<std::int32_t>& shortEntries = b.ws.ShortEntrySeries[0];
  EXPECT_EQ(std::vector<std::int32_t>(longEntries.begin(), longEntries.end()), longs);
  EXPECT_EQ(std::vector<std::int32_t>(shortEntries.begin(), shortEntries.end()), shorts);
}

TEST(EvaluateTree, MissingCustomIndicatorValues) {
  SeriesBench b(MakeRunMarkets({MakeMarket(FlatBars(20))}));
  CustInd ind;
  ind.CodeStatement = L"MyOsc";
  ind.BarValues.SetSize(5);
  b.genome.CodeSettings.CustInds.Add(ind);
  RuleTree tree;
  GPNode node;
  node.nodeType = kFirstCustomNodeType;
  tree.Add(node);
  EXPECT_TRUE(b.Tree(tree).empty());
  EXPECT_EQ(b.error.code, 4);
  ASSERT_EQ(b.notices.texts.size(), 1u);
  EXPECT_EQ(b.notices.texts[0], L"Can't find values for custom indicator #1 (MyOsc), Data Series 1");
}

TEST(EvaluateTree, ShiftedCustomIndicatorStaysInsideTheSeries) {
  SeriesBench b(MakeRunMarkets({MakeMarket(FlatBars(4))}));
  CustInd ind;
  for (double v : {1.0, 2.0, 3.0, 4.0}) ind.BarValues.Add(v);
  b.genome.CodeSettings.CustInds.Add(ind);
  RuleTree tree;
  GPNode node;
  node.nodeType = kFirstCustomNodeType;
  node.barShift = 2;
  tree.Add(node);
  EXPECT_EQ(b.Tree(tree), (std::vector<double>{0.0, 0.0, 1.0, 2.0}));
}

// Bars of one day at the given times (hours and minutes), the close numbering them 1, 2, ...
MarketData IntradayBars(std::initializer_list<std::pair<int, int>> times, double minutes) {
  MarketData m = MakeMarket({});
  m.barType = kBarIntraday;
  m.barSize = minutes;
  int i = 0;
  for (auto [h, mi] : times) {
    ++i;
    m.dates.Add(DateTime(2020, 1, 6, h, mi, 0));
    for (GPArrayF<double>* s : {&m.open, &m.high, &m.low, &m.close, &m.volume}) s->Add(i);
    ++m.barCount;
  }
  m.startDate = m.dates[0];
  m.endDate = m.dates[m.barCount - 1];
  return m;
}

TEST(AlignToMarket, ASecondarySeriesIsReadOnceItsBarHasClosed) {
  MarketData primary = IntradayBars({{9, 45}, {10, 0}, {10, 15}, {10, 45}, {11, 0}, {11, 15}}, 15);
  MarketData hourly = IntradayBars({{10, 0}, {11, 0}, {12, 0}}, 60);
  hourly.dataSeries = 1;
  SeriesBench b(MakeRunMarkets({primary, hourly}));
  const RuleTree tree = MakeTree({NodeSpec{genome_test::kClose, 0.0, kValUndefined, 1}});
  EXPECT_EQ(b.Tree(tree), (std::vector<double>{0, 1, 1, 1, 2, 2}));

  // A daily bar stamped with its date alone has not closed during that day's session.
  MarketData daily = MakeMarket({Bar{1, 1, 1, 1}, Bar{2, 2, 2, 2}}, DateTime(2020, 1, 5));
  daily.dataSeries = 1;
  daily.symbol.SessionEnd.SetTime(16, 0, 0);
  MarketData day = IntradayBars({{9, 45}, {15, 45}, {16, 0}}, 15);
  SeriesBench d(MakeRunMarkets({day, daily}));
  EXPECT_EQ(d.Tree(tree), (std::vector<double>{1, 1, 2}));
}

TEST(ComputeRuleSeries, NetworkGateOpensLongAboveAndShortBelow) {
  for (const auto& [bias, longOpen, shortOpen] : {std::tuple{3.0, 1, 0}, std::tuple{-3.0, 0, 1}, std::tuple{0.0, 0, 0}}) {
    SeriesBench b(MakeRunMarkets({MakeMarket(FlatBars(10))}));
    b.genome.BuildSettings.UseNNIndicator = b.genome.CodeSettings.UseNNIndicator = 1;
    b.genome.NNInputTrees.Add(MakeTree({{genome_test::kClose}}));
    b.genome.HiddenNodes = 0;
    b.genome.NNWeights.Add(0.0);
    b.genome.NNWeights.Add(bias);  // I + 1 weights: the last is the bias
    GenomeRuleSeries series;
    ASSERT_EQ(series.ComputeRuleSeries(b.genome, b.ws, b.markets, 0, b.run), 1);
    EXPECT_EQ(b.ws.LongEntrySeries[0][5], longOpen) << bias;
    EXPECT_EQ(b.ws.ShortEntrySeries[0][5], shortOpen) << bias;
  }
}

}  // namespace

// A market lacks the volumes of an equity curve (and a test market's
// up-tick and down-tick volumes), or the prices of a custom indicator's file:
// a node that reads one fails with the indicator error, naming its indicator.
TEST(EvaluateTree, ANodeReadingASeriesItsMarketLacksFailsWithTheIndicatorError) {
  using namespace genome_test;
  constexpr GPNodeType kVolume = 38, kAccumDist = 44, kTicks = 50, kTimeOfDay = 18;
  MarketData noVolumes = MakeMarket(FlatBars(30));  // nor up-tick and down-tick volumes
  noVolumes.volume.RemoveAll();
  MarketData noPrices = MakeMarket(FlatBars(30));
  for (GPArrayF<double>* s : {&noPrices.open, &noPrices.high, &noPrices.low, &noPrices.close}) s->RemoveAll();
  MarketData both = MakeMarket(FlatBars(30));
  for (GPArrayF<double>* s : {&both.upVolume, &both.downVolume}) s->SetSize(30);
  const struct {
    const char* name;
    const MarketData& market;
    RuleTree tree;
    std::int32_t code, index;
  } cases[] = {
      {"ticks", noVolumes, MakeTree({{kTicks}}), kErrIndicatorFailed, 23},
      {"volume", noVolumes, MakeTree({{kVolume}}), kErrIndicatorFailed, 23},
      {"highest volume", noVolumes, MakeTree({{kHighest}, {kVolume}, {kConstant, 5, 1}}), kErrIndicatorFailed, 23},
      {"accumulation", noVolumes, MakeTree({{kAccumDist}, {kConstant, 1, 1}}), kErrIndicatorFailed, 24},
      {"close", noVolumes, MakeTree({{kClose}}), kErrNone, 27},
      {"ticks with tick volumes", both, MakeTree({{kTicks}}), kErrNone, 23},
      {"close without prices", noPrices, MakeTree({{kClose}}), kErrIndicatorFailed, 27},
      {"average without prices", noPrices, MakeTree({{kSMA}, {kClose}, {kConstant, 5, 1}}), kErrIndicatorFailed, 27},
      {"ATR without prices", noPrices, MakeTree({{kATR}, {kConstant, 5, 1}}), kErrIndicatorFailed, 16},
      {"time of day", noPrices, MakeTree({{kTimeOfDay}}), kErrNone, 29},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeriesBench b(MakeRunMarkets({c.market}));
    EXPECT_EQ(b.Tree(c.tree).size(), c.code == kErrNone ? 30u : 0u);
    EXPECT_EQ(b.error.code, c.code);
    EXPECT_EQ(b.error.indicatorIndex, c.index);
  }

  // An order whose level is the highest volume of 5 bars, and one on a
  // market's own true range, neither of which the market holds.
  GPOrder stop = Order(kEnterOnStopPrice);
  stop.node1.nodeType = kHighest;
  stop.node1.inputType = kVolume;
  stop.node1.param1 = 5;
  GPOrder range = Order(kEnterOnStopPrice);
  range.node1.nodeType = kATR;
  range.node1.param1 = 5;
  for (const auto& [order, market] : {std::pair{stop, noVolumes}, std::pair{range, noPrices}}) {
    SeriesBench b(MakeRunMarkets({market}));
    GPArray<GPOrder> orders = Orders({order});
    EXPECT_EQ(ComputeOrderPrices(b.genome, b.ws, orders, b.markets, 0, b.run), 0);
    EXPECT_EQ(b.error.code, kErrIndicatorFailed);
  }
}

namespace {

// Bars that move, so that an indicator's parameters show in its values.
std::vector<Bar> WaveBars(int n) {
  std::vector<Bar> bars;
  for (int i = 0; i < n; ++i) {
    const double c = 100.0 + 10.0 * std::sin(i / 3.0) + 0.1 * i;
    bars.push_back(Bar{c - 1.0, c + 2.0, c - 2.0, c});
  }
  return bars;
}

}  // namespace

// The arguments between the first and the last reach the function only as
// their value: an adaptive average's length and longest length, given as
// constants in the middle, as the kernel takes them directly.
TEST(EvaluateTree, MiddleArgumentsReachTheFunctionAsTheirValue) {
  SeriesBench b(MakeRunMarkets({MakeMarket(WaveBars(80))}));
  constexpr GPNodeType kAdaptVMA = 62;
  const std::vector<double> tree = b.Tree(MakeTree(
      {{kAdaptVMA}, {genome_test::kClose}, {genome_test::kConstant, 7, 1}, {genome_test::kConstant, 19, 1},
       {genome_test::kConstant, 0.25, 14}}));
  ASSERT_EQ(b.error.code, kErrNone);
  const MarketData& m = b.markets.GetMarket(0);
  std::vector<double> direct(80, 0.0);
  BuildRetErr error;
  ASSERT_EQ(indicators::AdaptVMA(indicators::EvalFrame(0, 79, b.genome.BarsBack, nullptr, nullptr, error),
                                 m.close.items, 7, 19, 0.25, 0, direct),
            1);
  EXPECT_EQ(tree, direct);
}

// An order node without a function reads as 0 on every bar, even right after
// an order whose node in that place wrote its series.
TEST(ComputeOrderPrices, ANodeWithoutAFunctionReadsZeroAfterOneThatWrote) {
  SeriesBench b(MakeRunMarkets({MakeMarket(WaveBars(40))}));
  GPOrder highest = Order(kEnterOnStopPrice);
  highest.node1.nodeType = genome_test::kHighest;
  highest.node1.inputType = 20;
  highest.node1.param1 = 5;
  GPOrder blank = Order(kEnterOnStopPrice);
  blank.node1.nodeType = kNodeNone;
  const auto prices = [](const GPOrder& o) {
    return o.priceSeries.count > 0 ? std::vector<double>(o.priceSeries[0].begin(), o.priceSeries[0].end())
                                   : std::vector<double>{};
  };
  GPArray<GPOrder> alone = Orders({blank});
  ASSERT_EQ(ComputeOrderPrices(b.genome, b.ws, alone, b.markets, 0, b.run), 1) << b.error.code;
  GPArray<GPOrder> after = Orders({highest, blank});
  ASSERT_EQ(ComputeOrderPrices(b.genome, b.ws, after, b.markets, 0, b.run), 1) << b.error.code;
  EXPECT_EQ(prices(alone[0]), std::vector<double>(40, 0.0));
  EXPECT_EQ(prices(after[1]), std::vector<double>(40, 0.0));
  EXPECT_NE(prices(after[0]), std::vector<double>(40, 0.0));
}

// The condition trees of a market share subtrees (a mirrored strategy shares its
// indicators): each is computed once, and every condition is what its tree gives
// alone. A subtree that differs in a bar shift, a constant or a data series is
// computed on its own, and nothing shared outlives the market it was made for.
TEST(ComputeRuleSeries, SharedSubtreesGiveWhatEachTreeGivesAlone) {
  std::vector<Bar> other;
  for (int i = 0; i < 80; ++i) {
    const double c = 100.0 + 8.0 * std::cos(i / 2.0) - 0.05 * i;
    other.push_back(Bar{c + 1.0, c + 3.0, c - 3.0, c});
  }
  MarketData secondary = MakeMarket(other);
  secondary.dataSeries = 1;
  SeriesBench b(MakeRunMarkets({MakeMarket(WaveBars(80)), MakeMarket(other), secondary}));
  using namespace genome_test;
  // Fast average above (below) the slow one.
  const auto crossing = [](GPNodeType comparison, double fast) {
    return MakeTree({{comparison}, {kSMA}, {kClose}, {kConstant, fast, 1}, {kSMA}, {kClose}, {kConstant, 12, 1}});
  };
  RuleTree shifted = crossing(kLessThan, 5);
  shifted[1].barShift = 2;
  RuleTree otherSeries = crossing(kLessThan, 5);
  otherSeries[2].dataSeries = 1;
  const struct {
    std::string name;
    RuleTree shortEntry, longExit;
  } cases[] = {
      {"mirrored", crossing(kLessThan, 5), crossing(kGreaterThan, 5)},
      {"shifted", shifted, crossing(kLessThan, 12)},
      {"other constant", crossing(kLessThan, 6), crossing(kGreaterThan, 5.5)},
      {"other data series", otherSeries, MakeTree({{kAnd}, {kGreaterThan}, {kClose}, {kConstant, 100, 8},
                                                    {kGreaterThan}, {kClose, 0, kValUndefined, 1}, {kConstant, 100, 8}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    b.genome.LongEntryTree = crossing(kGreaterThan, 5);
    b.genome.ShortEntryTree = c.shortEntry;
    b.genome.LongExitTree = c.longExit;
    b.genome.LongOrders = Orders({Order(kEnterAtMarket), Order(kExitAtMarket)});
    for (std::int32_t market : {0, 1}) {
      GenomeRuleSeries series;
      ASSERT_EQ(series.ComputeRuleSeries(b.genome, b.ws, b.markets, market, b.run), 1) << b.error.code;
      const auto alone = [&](const RuleTree& tree) {
        std::vector<std::int32_t> truth;
        for (double v : b.Tree(tree)) truth.push_back(static_cast<std::int32_t>(v));
        return truth;
      };
      const auto stored = [&](const ConditionSeries& s) {
        return std::vector<std::int32_t>(s[market].begin(), s[market].end());
      };
      EXPECT_EQ(stored(b.ws.LongEntrySeries), alone(b.genome.LongEntryTree)) << "market " << market;
      EXPECT_EQ(stored(b.ws.ShortEntrySeries), alone(b.genome.ShortEntryTree)) << "market " << market;
      EXPECT_EQ(stored(b.ws.LongExitSeries), alone(b.genome.LongExitTree)) << "market " << market;
      EXPECT_NE(stored(b.ws.LongEntrySeries), stored(b.ws.ShortEntrySeries));
    }
  }
}

// An order node read from a file may shift its band further back than the bars
// of history reach (an order's shift adds none): the bars before the data read
// as zeros, nothing is written outside the band's work series (the address
// sanitizer shows it), and the band starts once its window holds data.
TEST(ComputeOrderPrices, ABandShiftedBeforeTheFirstBarStaysInsideItsSeries) {
  SeriesBench b(MakeRunMarkets({MakeMarket(WaveBars(40))}));
  for (GPNodeType band : {GPNodeType{54}, GPNodeType{56}}) {
    SCOPED_TRACE(band);
    GPOrder order = Order(kEnterOnStopPrice);
    order.node1.nodeType = band;
    order.node1.inputType = genome_test::kClose;
    order.node1.param1 = 5;
    order.node1.realParam = 2.0;
    order.node1.barShift = 12;
    GPArray<GPOrder> orders = Orders({order});
    ASSERT_EQ(ComputeOrderPrices(b.genome, b.ws, orders, b.markets, 0, b.run), 1) << b.error.code;
    ASSERT_GT(orders[0].priceSeries.count, 0);
    for (double v : orders[0].priceSeries[0]) EXPECT_TRUE(std::isfinite(v));
  }
}

// Orders of both sides that share a price node compute it once per market; a
// node that differs in its input, length, shift or band multiple is computed
// on its own. Every order's prices are those it gets alone.
TEST(ComputeRuleSeries, OrdersSharingANodeGetWhatEachGetsAlone) {
  SeriesBench b(MakeRunMarkets({MakeMarket(WaveBars(60)), MakeMarket(FlatBars(60))}));
  const auto node = [](GPOrderType type, std::int32_t side, GPNodeType indicator, GPNodeType input,
                       std::int32_t length, std::int32_t shift, double multiple) {
    GPOrder o = Order(type, side);
    o.node1.nodeType = indicator;
    o.node1.inputType = input;
    o.node1.param1 = length;
    o.node1.barShift = shift;
    o.node1.realParam = multiple;
    return o;
  };
  using namespace genome_test;
  constexpr GPNodeType kBollinger = 54;
  b.genome.LongOrders = Orders({node(kEnterOnStopPrice, kSideLong, kHighest, kHigh, 5, 0, 0.0),
                                node(kExitAtTargetPrice, kSideLong, kHighest, kHigh, 5, 0, 0.0),
                                node(kProtectiveStopPrice, kSideLong, kHighest, kHigh, 5, 1, 0.0),
                                node(kExitAtTargetPrice, kSideLong, kBollinger, kClose, 5, 0, 2.0)});
  b.genome.ShortOrders = Orders({node(kEnterOnStopPrice, kSideShort, kHighest, kLow, 5, 0, 0.0),
                                 node(kExitAtTargetPrice, kSideShort, kHighest, kHigh, 6, 0, 0.0),
                                 node(kProtectiveStopPrice, kSideShort, kBollinger, kClose, 5, 0, -2.0),
                                 node(kExitAtTargetPrice, kSideShort, kBollinger, kClose, 5, 0, 2.0)});
  const auto prices = [](const GPOrder& o, std::int32_t market) {
    return o.priceSeries.count > market
               ? std::vector<double>(o.priceSeries[market].begin(), o.priceSeries[market].end())
               : std::vector<double>{};
  };
  for (std::int32_t market : {0, 1}) {
    GenomeRuleSeries series;
    ASSERT_EQ(series.ComputeRuleSeries(b.genome, b.ws, b.markets, market, b.run), 1) << b.error.code;
    for (GPArray<GPOrder>* side : {&b.genome.LongOrders, &b.genome.ShortOrders}) {
      for (std::int32_t i = 0; i < side->count; ++i) {
        GPArray<GPOrder> alone = Orders({(*side)[i]});
        ASSERT_EQ(ComputeOrderPrices(b.genome, b.ws, alone, b.markets, market, b.run), 1) << b.error.code;
        EXPECT_EQ(prices((*side)[i], market), prices(alone[0], market)) << "market " << market << " order " << i;
        EXPECT_FALSE(prices(alone[0], market).empty());
      }
    }
  }
}
