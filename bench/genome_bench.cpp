// Genomes as breeding copies them: a typical evolving genome of four rule trees
// (depth 3 to 5), three orders on each side and results holding 200 trades.
#include <benchmark/benchmark.h>

#include <initializer_list>

#include "data/GPSettings.h"
#include "genome/GPGenome.h"
#include "rules/NodeDescTable.h"

namespace {

// One genome is built by hand before timing, and the benchmarks then copy-construct it or assign
// it over an existing genome, on one thread or several. Its rule trees are flat arrays listing
// each node before its operands, which Tree fills from type and value pairs. Tree looks up node
// descriptors, so the descriptor table has to be built before any tree is.
RuleTree Tree(std::initializer_list<std::pair<GPNodeType, double>> nodes) {
  RuleTree tree;
  tree.SetSize(static_cast<std::int32_t>(nodes.size()));
  std::int32_t i = 0;
  for (auto [type, value] : nodes) {
    GPNode& node = tree[i++];
    node.SetType(type);
    node.value = value;
    // Desc() is read only after SetType has given the node its type. Constants take the fixed
    // value type 1; other nodes take the return type in their descriptor.
    node.valType = type == kNodeConstant ? 1 : node.Desc().returnType;
  }
  return tree;
}

// Only the order type, side and two node types vary. The close input, the parameters 20 and 14 and
// the amount 1.5 are set even where the node types are kNodeNone.
GPOrder Order(GPOrderType type, std::int32_t side, GPNodeType level, GPNodeType offset) {
  GPOrder order(side);
  order.type = type;
  order.node1.nodeType = level;
  order.node1.inputType = kNodeClose;
  order.node1.param1 = 20;
  order.node2.nodeType = offset;
  order.node2.param1 = 14;
  order.amount = 1.5;
  return order;
}

GPGenome MakeTypicalGenome() {
  // Must come before the first Tree call, which reads return types through Desc().
  NodeDescTable.Rebuild(kCurrentNodeSchema, GPSettings(), true);
  GPGenome genome;
  // And(Greater Than(Close, SMA(Close, 10)), Less Than(RSI(Close, 14), 70)): depth 3.
  genome.LongEntryTree = Tree({{0, 0}, {3, 0}, {22, 0}, {7, 0}, {22, 0}, {27, 10}, {4, 0}, {11, 0}, {22, 0},
                               {27, 14}, {27, 70}});
  // The long entry with its comparisons swapped: And(Less Than(Close, SMA(Close, 10)), Greater
  // Than(RSI(Close, 14), 30)).
  genome.ShortEntryTree = Tree({{0, 0}, {4, 0}, {22, 0}, {7, 0}, {22, 0}, {27, 10}, {3, 0}, {11, 0}, {22, 0},
                                {27, 14}, {27, 30}});
  // Or(And(Greater Than(SMA(EMA(Close, 5), 10), Close), Not(Less Than(High, Low))), Crosses Above(Close, Highest(High, 20))): depth 5.
  genome.LongExitTree = Tree({{1, 0}, {0, 0}, {3, 0}, {7, 0}, {8, 0}, {22, 0}, {27, 5}, {27, 10}, {22, 0},
                              {69, 0}, {4, 0}, {20, 0}, {21, 0}, {51, 0}, {22, 0}, {16, 0}, {20, 0}, {27, 20}});
  // Greater Than(Momentum(Close, 10), Multiply(ATR(14), 0.5)): depth 3.
  genome.ShortExitTree = Tree({{3, 0}, {46, 0}, {22, 0}, {27, 10}, {61, 0}, {13, 0}, {27, 14}, {27, 0.5}});
  // Clears any orders the new genome already holds, so each side ends with exactly the three added
  // below.
  genome.LongOrders.RemoveAll();
  genome.ShortOrders.RemoveAll();
  for (std::int32_t side : {kSideLong, kSideShort}) {
    GPArray<GPOrder>& orders = side == kSideLong ? genome.LongOrders : genome.ShortOrders;
    // By the tree comments above, 16 is Highest and 13 is ATR, here with the parameters 20 and 14
    // that Order sets.
    orders.Add(Order(kEnterOnStopPrice, side, 16, 13));
    orders.Add(Order(kExitAtMarket, side, kNodeNone, kNodeNone));
    orders.Add(Order(kProtectiveStopMoney, side, kNodeNone, kNodeNone));
  }
  CMetric& all = genome.Results.metrics[ResultAllSegs];
  for (int i = 0; i < 200; ++i) {
    TradeData trade;
    // Profits cycle through seven values from -375 to 375: i = 0 gives -375, i = 3 gives 0 and i =
    // 6 gives 375.
    trade.netProfit = static_cast<float>(i % 7 - 3) * 125.0f;
    trade.direction = i % 2;
    trade.entryBar = 10 * i;
    trade.exitBar = 10 * i + 5;
    trade.symbol = SymbolName(L"ES");
    all.trades.Add(trade);
  }
  return genome;
}

void BM_GenomeCopy(benchmark::State& state) {
  const GPGenome genome = MakeTypicalGenome();
  for (auto _ : state) {
    // The copy is destroyed at the end of each pass, so the time covers releasing it as well as
    // making it.
    GPGenome copy(genome);
    benchmark::DoNotOptimize(copy.LongEntryTree.items);
  }
}
BENCHMARK(BM_GenomeCopy);

void BM_GenomeAssign(benchmark::State& state) {
  const GPGenome genome = MakeTypicalGenome();
  // Starting as a full copy means every timed assignment, the first included, overwrites a genome
  // with contents of the same size.
  GPGenome target = genome;
  for (auto _ : state) {
    target = genome;
    benchmark::DoNotOptimize(target.LongEntryTree.items);
  }
}
BENCHMARK(BM_GenomeAssign);

void BM_GenomeAssignThreaded(benchmark::State& state) {
  // Initialised once while other threads wait, so MakeTypicalGenome does not rebuild the global
  // descriptor table on several threads at once. The threads then share this source read-only, and
  // each assigns to its own target.
  static const GPGenome genome = MakeTypicalGenome();
  GPGenome target = genome;
  for (auto _ : state) {
    target = genome;
    benchmark::DoNotOptimize(target.LongEntryTree.items);
  }
}
BENCHMARK(BM_GenomeAssignThreaded)->Threads(1)->Threads(4)->Threads(8);

}  // namespace
