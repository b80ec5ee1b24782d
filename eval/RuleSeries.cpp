#include "eval/RuleSeries.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "eval/EvalWorkspace.h"
#include "eval/RunContext.h"
#include "eval/SeriesRows.h"
#include "genome/GPGenome.h"
#include "genome/OrderListQueries.h"
#include "platform/WideString.h"
#include "rules/NodeEvalBinding.h"
#include "rules/PriceLogicEvalFuncs.h"
#include "rules/RuleNodeIndices.h"
#include "rules/WideRows.h"

namespace {

constexpr double kHalfSecond = 5.787037037037037e-6;
constexpr std::int32_t kLogicIndicator = 47;

// Value types whose constants are whole numbers: look-backs, days, times, flags, shifts.
bool IsIntegerValueType(GPValType t) {
  switch (t) {
    case 0: case 1: case 2: case 3: case 11: case 27: case 33: case 39: case 42: case 43: case 46:
      return true;
    default:
      return false;
  }
}

const NodeDescTableType& Table(const RunContext& run) {
  return run.descriptorTable != nullptr ? *run.descriptorTable : NodeDescTable;
}

// Value i of a custom indicator at bar i + shift, 0 on the first `shift` bars;
// values that would land past the series are left out.
void ShiftedValues(const GPArrayF<double>& values, std::int32_t shift, GPArrayF<double>& out) {
  const std::int32_t s = std::clamp(shift, 0, out.count);
  std::fill_n(out.items, s, 0.0);
  const std::int32_t n = std::min(values.count, out.count - s);
  for (std::int32_t i = 0; i < n; ++i) out.items[i + s] = values.items[i];
  std::fill(out.items + s + std::max(n, 0), out.items + out.count, 0.0);
}

void PostImportant(const RunContext& run, const std::wstring& text) {
  if (run.messages != nullptr)
    run.messages->Message(text, 1);
  else
    PostOutputMessage(text, 1);
}

// When a bar has closed: its stamp, or for a date-only bar its session's end that day.
double CloseTime(const MarketData& m, std::int32_t bar) {
  const double stamp = m.dates.items[bar].Value();
  if (m.barType != kBarDaily && m.barType != kBarWeekly && m.barType != kBarMonthly) return stamp;
  const double day = std::floor(stamp + kHalfSecond);
  const double end = m.symbol.SessionEnd.Value() - std::floor(m.symbol.SessionEnd.Value());
  return day + (end > kHalfSecond ? end : 1.0);
}

void FillWith(GPArrayF<double>& out, double v) { indicators::FillRow(out.items, out.count, v); }

// Reused storage reads 0 after the last bar like fresh storage, so that what
// an evaluation function leaves unwritten never carries over from another run:
// the functions write every element up to the last bar and none after it.
void ZeroAfterLastBar(GPArrayF<double>& out, std::int32_t lastBar) {
  const std::int32_t from = std::clamp(lastBar + 1, 0, out.count);
  std::fill(out.items + from, out.items + out.count, 0.0);
}

// Storage for the children of a node at `depth`; sized by the tree's root call.
GPArrayF<double>& Child(EvalWorkspace& ws, std::int32_t depth, std::int32_t which, bool& ok) {
  const std::int32_t i = 2 * depth + which;
  ok = i < ws.ChildSeries.count;
  return ws.ChildSeries.items[ok ? i : 0];
}

// The market's own open, high, low or close where `child` is that plain price
// of the market being evaluated and its series would equal it element for
// element: the copy the child writes is zero after the last bar, so only where
// that is the market's last bar. Null for any other child.
const GPArrayF<double>* SharedPriceSeries(const GPNode& child, const MarketData& m, std::int32_t lastBar) {
  if (child.arity != 0 || child.dataSeries != 0 || child.nodeType == kNodeConstant ||
      child.nodeType >= kFirstCustomNodeType)
    return nullptr;
  const NodeEvalFunc* f = child.Desc().evalFunc;
  const GPArrayF<double>* series = f == EvalOpen    ? &m.open
                                   : f == EvalHigh  ? &m.high
                                   : f == EvalLow   ? &m.low
                                   : f == EvalClose ? &m.close
                                                    : nullptr;
  if (series == nullptr || series->items == nullptr || series->count != m.barCount || lastBar != m.barCount - 1)
    return nullptr;
  return series;
}

// Whether market `m` holds every series in `reads` (MarketSeriesRead) on each
// of its bars. Where it does not, the node fails with the indicator error of
// its descriptor: a market lacks the volumes of an equity curve or the prices
// of a custom indicator's file, which the function would read past.
bool HoldsSeries(const MarketData& m, std::uint32_t reads, const GPNodeDesc& desc, const RunContext& run) {
  auto holds = [&](std::uint32_t bits, const GPArrayF<double>& series) {
    return (reads & bits) == 0 || (series.items != nullptr && series.count >= m.barCount);
  };
  if (holds(kReadsOpen, m.open) && holds(kReadsHigh, m.high) && holds(kReadsLow, m.low) &&
      holds(kReadsClose, m.close) && holds(kReadsVolume, m.volume) && holds(kReadsUpDownVolume, m.upVolume) &&
      holds(kReadsUpDownVolume, m.downVolume))
    return true;
  run.SetError(kErrIndicatorFailed);
  if (run.error != nullptr) run.error->indicatorIndex = desc.indicatorIndex;
  return false;
}

// The market's series that an order node's price input code names, with its bit in `reads`.
const GPArrayF<double>& OrderInputSeries(const MarketData& m, std::int32_t inputType, std::uint32_t& reads) {
  switch (inputType) {
    case 19: reads = kReadsOpen; return m.open;
    case 20: reads = kReadsHigh; return m.high;
    case 21: reads = kReadsLow; return m.low;
    case 38: reads = kReadsVolume; return m.volume;
    default: reads = kReadsClose; return m.close;
  }
}

bool StoreCondition(const GPArrayF<double>& values, ConditionSeries& series, std::int32_t market) {
  if (series.count <= market) series.SetSize(market + 1);
  if (series.count <= market) return false;
  GPArrayF<std::int32_t>& out = series.items[market];
  if (!FitCount(out, values.count)) return false;
  TruncateRow(values.items, values.count, out.items);
  return true;
}

}  // namespace

std::int32_t AlignToMarket(EvalWorkspace& ws, const GPMarkets& markets, std::int32_t source, std::int32_t target,
                           GPArrayF<double>& series, const RunContext& run) {
  const MarketData& from = markets.GetMarket(source);
  const MarketData& to = markets.GetMarket(target);
  const CalcData& cs = ws.MarketStates[source];
  const CalcData& ct = ws.MarketStates[target];
  GPArrayF<double>& out = ws.AlignScratch;
  if (!FitCount(out, to.barCount)) return run.OutOfMemory();
  std::fill(out.begin(), out.end(), 0.0);
  std::int32_t d = cs.firstBar - 1;  // the last source bar closed so far; none yet
  const std::int32_t sourceLast = std::min(cs.lastBar, from.barCount - 1);
  for (std::int32_t i = std::max(0, ct.firstBar); i <= ct.lastBar && i < to.barCount; ++i) {
    if (GlobalStopFlag.load() != 0) break;
    if (run.TimedOut()) {
      run.SetError(kErrTimedOut);
      return 0;
    }
    const double now = CloseTime(to, i) + kHalfSecond;
    while (d + 1 <= sourceLast && CloseTime(from, d + 1) <= now) ++d;
    if (d >= cs.firstBar && d >= 0 && d < series.count) out.items[i] = series.items[d];
  }
  std::swap(series, out);
  return 1;
}

namespace {

std::int32_t ComputeNode(GPGenome& g, EvalWorkspace& ws, const GPMarkets& markets, std::int32_t& index,
                         GPArrayF<double>& out, const RuleTree& tree, std::int32_t depth, const RunContext& run,
                         bool onlyFirst);

// Copies the series `found` into `out`; false when there is none or storage was refused.
bool TakeFound(const SeriesCache::Found& found, GPArrayF<double>& out, std::int32_t& indicatorIndex) {
  if (found.values == nullptr || !FitCount(out, found.count)) return false;
  indicators::CopyRow(found.values, found.count, out.items);
  indicatorIndex = found.indicatorIndex;
  return true;
}

// Keeps the series computed under the key at `mark` for a later occurrence
// in this evaluation or, where the prices were not drawn, a later evaluation.
void KeepSeries(EvalWorkspace& ws, const SeriesKeys::Mark& mark, const GPArrayF<double>& series,
                std::int32_t indicatorIndex) {
  const bool again = ws.SeriesKeyStack.Repeats(mark);
  if (again || !ws.SeriesKeyStack.Drawn())
    ws.SharedSeries.Keep(ws.SeriesKeyStack.KeyAt(mark), series.items, series.count, indicatorIndex, again);
}

// EvaluateTree; `onlyFirst` when only the subtree's first value will be read.
// A subtree this worker computed before, for this evaluation or an earlier
// one, on the same bars takes the series kept then.
std::int32_t EvaluateNode(GPGenome& g, EvalWorkspace& ws, const GPMarkets& markets, std::int32_t& index,
                          GPArrayF<double>& out, const RuleTree& tree, std::int32_t depth, const RunContext& run,
                          bool onlyFirst) {
  if (run.StopNow()) return 0;
  // The error record reads as if the subtree had been computed again.
  std::int32_t scratchIndex = 0;
  std::int32_t& indicatorIndex = run.error != nullptr ? run.error->indicatorIndex : scratchIndex;
  SeriesKeys& keys = ws.SeriesKeyStack;
  SeriesKeys::Mark mark;
  if (!keys.PushSubtree(tree, index, mark)) return ComputeNode(g, ws, markets, index, out, tree, depth, run, onlyFirst);
  if (TakeFound(ws.SharedSeries.Find(keys.KeyAt(mark)), out, indicatorIndex)) {
    index = mark.end;
    keys.Pop(mark);
    return 1;
  }
  const std::int32_t result = ComputeNode(g, ws, markets, index, out, tree, depth, run, onlyFirst);
  if (result != 0 && !run.StopNow()) KeepSeries(ws, mark, out, indicatorIndex);
  keys.Pop(mark);
  return result;
}

// EvaluateNode without looking for a kept series.
std::int32_t ComputeNode(GPGenome& g, EvalWorkspace& ws, const GPMarkets& markets, std::int32_t& index,
                         GPArrayF<double>& out, const RuleTree& tree, std::int32_t depth, const RunContext& run,
                         bool onlyFirst) {
  // The children's storage is sized for the whole tree before any of it is
  // handed out: growing it under a parent would move the parent's inputs.
  if (depth == 0 && ws.ChildSeries.count < 2 * tree.count + 2) {
    ws.ChildSeries.SetSize(2 * tree.count + 2);
    if (ws.ChildSeries.count < 2 * tree.count + 2) return run.OutOfMemory();
  }
  if (tree.count == 0) {
    const std::int32_t bars = markets.GetMarket(ws.SeriesMarket).barCount;
    if (!FitCount(out, bars)) return run.OutOfMemory();
    FillWith(out, 1.0);
    return 1;
  }
  if (index < 0 || index >= tree.count) {
    run.SetError(kErrGrowTree);
    return 0;
  }
  const GPNode& node = tree.items[index++];
  const std::int32_t market =
      node.dataSeries == 0 ? ws.SeriesMarket : markets.FindMarketForSeries(node.dataSeries, ws.SeriesMarket);
  if (market < 0) {
    run.SetError(kErrSecondarySeries);
    return 0;
  }
  const MarketData& m = markets.GetMarket(market);
  if (m.barCount <= 0 || ws.InvalidFlags[market] != 0) {
    run.SetError(kErrNoSamples);
    return 0;
  }
  if (!FitCount(out, m.barCount)) return run.OutOfMemory();

  if (node.nodeType == kNodeConstant) {
    const double v = IsIntegerValueType(node.valType) ? std::trunc(node.value) : node.value;
    // A middle argument's series is overwritten by the next argument's before
    // any function reads it: only its first value is taken.
    if (onlyFirst && market == ws.SeriesMarket && out.count > 0)
      out.items[0] = v;
    else
      FillWith(out, v);
  } else if (node.nodeType < kFirstCustomNodeType) {
    bool ok = true;
    GPArrayF<double>& first = Child(ws, depth, 0, ok);
    GPArrayF<double>& last = Child(ws, depth, 1, ok);
    if (!ok) return run.OutOfMemory();
    first.count = last.count = 0;
    // The series the function reads: the children's, or a price of the market itself.
    const GPArrayF<double>* inputs[2] = {&first, &last};
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    // Most functions take only the value of their last child (a length, a
    // level): a constant there need not fill its series.
    const bool lastAsValue = !ReadsSecondSeries(node.Desc().evalFunc);
    const std::int32_t lastBar = ws.MarketStates[market].lastBar;
    for (std::int32_t c = 0; c < node.arity; ++c) {
      GPArrayF<double>& into = c == 0 ? first : last;
      const bool valueOnly = c > 0 && (c < node.arity - 1 || lastAsValue);
      const GPArrayF<double>* shared = nullptr;
      // A child that is a plain price is read where it stands rather than
      // copied; the error record is left as the child's evaluation leaves it.
      if (ws.SharePriceSeries && !valueOnly && market == ws.SeriesMarket && index >= 0 && index < tree.count)
        shared = SharedPriceSeries(tree.items[index], m, lastBar);
      if (shared != nullptr) {
        if (run.error != nullptr) run.error->indicatorIndex = indicators::kIndexPrice;
        if (run.StopNow()) return 0;
        ++index;
      } else if (EvaluateNode(g, ws, markets, index, into, tree, depth + 1, run, valueOnly) == 0) {
        return 0;
      }
      const GPArrayF<double>& input = shared != nullptr ? *shared : into;
      inputs[c == 0 ? 0 : 1] = &input;
      if (c < 4) values[c] = input.count > 0 ? input.items[0] : 0.0;
    }
    std::int32_t p1 = 0, p2 = 0;
    double real = 0.0;
    if (node.arity == 1) p1 = static_cast<std::int32_t>(values[0]);
    if (node.arity >= 2) p1 = static_cast<std::int32_t>(values[1]);
    if (node.arity >= 3) p2 = static_cast<std::int32_t>(values[2]);
    if (node.arity >= 4) real = values[3];
    NodeEvalFunc* f = node.Desc().evalFunc;
    if (f == nullptr) {
      run.SetError(kErrGrowTree);
      return 0;
    }
    if (!HoldsSeries(m, MarketSeriesRead(f), node.Desc(), run)) return 0;
    const CalcData& c = ws.MarketStates[market];
    ZeroAfterLastBar(out, c.lastBar);
    BuildRetErr scratch;
    BuildRetErr& error = run.error != nullptr ? *run.error : scratch;
    const indicators::LentKernelScratch lend(ws.LendKernelWork ? &ws.KernelWork : nullptr);
    if (f(*inputs[0], *inputs[1], p1, p2, node.barShift, real, m, c.firstBar, c.lastBar, g.BarsBack, out,
          run.continueFlag, &GlobalStopFlag, error) == 0)
      return 0;
  } else {
    const std::int32_t n = node.nodeType - kFirstCustomNodeType;
    const GPArray<CustInd>& list = g.CodeSettings.CustInds;
    if (n >= list.count || list[n].BarValues.count < m.barCount) {
      const bool known = n < list.count;
      PostImportant(run, platform::FormatW(L"Can't find values for custom indicator #%d (%s), Data Series %d",
                                              n + 1, known ? list[n].CodeStatement.c_str() : L"NA",
                                              known ? list[n].DataSeries + 1 : -1));
      run.SetError(kErrCustomIndicator);
      return 0;
    }
    ShiftedValues(list[n].BarValues, node.barShift, out);
  }
  if (market != ws.SeriesMarket) return AlignToMarket(ws, markets, market, ws.SeriesMarket, out, run);
  return 1;
}

}  // namespace

std::int32_t EvaluateTree(GPGenome& g, EvalWorkspace& ws, const GPMarkets& markets, std::int32_t& index,
                          GPArrayF<double>& out, const RuleTree& tree, std::int32_t depth, const RunContext& run) {
  return EvaluateNode(g, ws, markets, index, out, tree, depth, run, false);
}

std::int32_t ComputeOrderPrices(GPGenome& g, EvalWorkspace& ws, GPArray<GPOrder>& orders, const GPMarkets& markets,
                                std::int32_t market, const RunContext& run) {
  const MarketData& m = markets.GetMarket(market);
  const std::int32_t bars = m.barCount;
  if (bars <= 0) {
    run.SetError(kErrNoSamples);
    return 0;
  }
  for (GPArrayF<double>& s : ws.OrderSeries)
    if (!FitCount(s, bars)) return run.OutOfMemory();
  if (!FitCount(ws.OrderValue, 1)) return run.OutOfMemory();
  const CalcData& c = ws.MarketStates[market];
  BuildRetErr scratch;
  BuildRetErr& error = run.error != nullptr ? *run.error : scratch;
  for (GPOrder& order : orders) {
    const GPOrderType t = order.type;
    if (!ComputesPriceSeries(t)) continue;
    if (run.StopNow()) return 0;
    const OrderNode* groups[3] = {&order.node1, &order.node2, &order.node3};
    const GPArrayF<double>* series[3] = {&ws.OrderSeries[0], &ws.OrderSeries[1], &ws.OrderSeries[2]};
    for (std::int32_t k = 0; k < 3; ++k) {
      const OrderNode& group = *groups[k];
      ws.OrderValue.items[0] = group.realParam;
      const std::int32_t shift = std::clamp(group.barShift, 0, bars);
      const GPNodeDesc* desc = Table(run).Find(group.nodeType);
      if ((desc == nullptr || desc->evalFunc == nullptr) && group.nodeType < kFirstCustomNodeType) {
        // Nothing is computed for the node: it reads as 0 on every bar.
        if (ws.OrderZeros.count != bars) {
          if (!FitCount(ws.OrderZeros, bars)) return run.OutOfMemory();
          std::fill(ws.OrderZeros.begin(), ws.OrderZeros.end(), 0.0);
        }
        series[k] = &ws.OrderZeros;
        if (run.StopNow()) return 0;
        continue;
      }
      GPArrayF<double>& out = ws.OrderSeries[k];
      // The key stays on the stack until the node's series is kept; a failure
      // ends the market's series, and with them the keys.
      OrderNodeKey key;
      SeriesKeys::Mark mark;
      const bool keyed = OrderNodeKeyOf(group, Table(run), bars, key) && ws.SeriesKeyStack.PushOrderNode(key, mark);
      if (keyed && TakeFound(ws.SharedSeries.Find(ws.SeriesKeyStack.KeyAt(mark)), out, error.indicatorIndex)) {
        ws.SeriesKeyStack.Pop(mark);
        if (run.StopNow()) return 0;
        continue;
      }
      ws.OrderInput.count = 0;
      const GPArrayF<double>* input = &ws.OrderInput;
      if (desc != nullptr && desc->arity > 1) {
        // The function reads its input series on every bar, as it reads the market's own.
        std::uint32_t reads = 0;
        input = &OrderInputSeries(m, group.inputType, reads);
        if (!HoldsSeries(m, reads, *desc, run)) return 0;
      }
      if (desc != nullptr && desc->evalFunc != nullptr) {
        if (!HoldsSeries(m, MarketSeriesRead(desc->evalFunc), *desc, run)) return 0;
        ZeroAfterLastBar(out, c.lastBar);
        const indicators::LentKernelScratch lend(ws.LendKernelWork ? &ws.KernelWork : nullptr);
        if (desc->evalFunc(*input, ws.OrderValue, group.param1, group.param2, shift, group.realParam, m, c.firstBar,
                           c.lastBar, g.BarsBack, out, run.continueFlag, &GlobalStopFlag, error) == 0)
          return 0;
        if (keyed && !run.StopNow()) KeepSeries(ws, mark, out, error.indicatorIndex);
      } else if (group.nodeType >= kFirstCustomNodeType) {
        std::fill(out.begin(), out.end(), 0.0);
        const std::int32_t n = group.nodeType - kFirstCustomNodeType;
        const GPArray<CustInd>& list = g.CodeSettings.CustInds;
        if (n < list.count && list[n].BarValues.count >= bars - shift) ShiftedValues(list[n].BarValues, shift, out);
      }
      if (keyed) ws.SeriesKeyStack.Pop(mark);
      if (run.StopNow()) return 0;
    }
    const bool entry = t == kEnterOnStopPrice || t == kEnterAtLimitPrice;
    const std::int32_t ok =
        entry ? order.ComputeEntryPrices(*series[0], *series[1], *series[2], m, market, c.firstBar, c.lastBar,
                                         run.continueFlag, &GlobalStopFlag, error)
              : order.ComputeExitPrices(*series[0], *series[1], *series[2], m, market, c.firstBar, c.lastBar,
                                        run.continueFlag, &GlobalStopFlag, error);
    if (ok == 0) return 0;
  }
  return 1;
}

std::int32_t GenomeRuleSeries::ComputeRuleSeries(GPGenome& g, EvalWorkspace& ws, const GPMarkets& markets,
                                                 std::int32_t market, const RunContext& run) {
  ws.SeriesMarket = market;
  const GPSettings& b = g.CodeSettings;
  const bool longEntry = g.LongOrders.count > 0 && b.MarketSides != 1;
  const bool shortEntry = g.ShortOrders.count > 0 && b.MarketSides != 0;
  const bool longExit = FindOrderOfType(kExitAtMarket, g.LongOrders) > 0 && b.MarketSides != 1;
  const bool shortExit = FindOrderOfType(kExitAtMarket, g.ShortOrders) > 0 && b.MarketSides != 0;
  const bool longPrices = b.MarketSides == 0 || b.MarketSides == 2;
  const bool shortPrices = b.MarketSides == 1 || b.MarketSides == 2;
  const std::int32_t bars = markets.GetMarket(market).barCount;
  // Keys are made for this call only. The series of drawn prices are kept
  // for their repeats in this call alone, and go when it ends.
  struct EndKeys {
    EvalWorkspace& ws;
    const std::int64_t keptBefore = ws.SharedSeries.kept;
    ~EndKeys() {
      if (ws.SeriesKeyStack.Ready() && ws.SeriesKeyStack.Drawn()) ws.SharedSeries.DropNewest(ws.SharedSeries.kept - keptBefore);
      ws.SeriesKeyStack.End();
    }
  } endKeys{ws};
  if (ws.ShareSeries && ws.SharedSeries.Bound() > 0 &&
      ws.SeriesKeyStack.Begin(ws, markets, market, g.BarsBack, ws.RandomPricesRun)) {
    // The condition trees and the price orders in the order they are computed below.
    const RuleTree* trees[4] = {longEntry ? &g.LongEntryTree : nullptr, shortEntry ? &g.ShortEntryTree : nullptr,
                                longExit ? &g.LongExitTree : nullptr, shortExit ? &g.ShortExitTree : nullptr};
    const GPArray<GPOrder>* lists[2] = {longPrices ? &g.LongOrders : nullptr, shortPrices ? &g.ShortOrders : nullptr};
    ws.SeriesKeyStack.NoteRepeats(trees, 4, lists, 2, Table(run), bars);
  }
  const bool network = g.BuildSettings.UseNNIndicator != 0 && b.UseNNIndicator != 0;
  const CalcData& c = ws.MarketStates[market];
  if (network) {
    if (run.error != nullptr) run.error->indicatorIndex = kLogicIndicator;
    if (ComputeNNIndicator(g, ws, markets, market, ws.NNOutput, run) == 0) return 0;
  }
  auto condition = [&](const RuleTree& tree, ConditionSeries& into, double gate) {
    std::int32_t index = 0;
    GPArrayF<double>& e = ws.TreeSeries;
    if (EvaluateTree(g, ws, markets, index, e, tree, 0, run) == 0) {
      if (run.error != nullptr && run.error->code == kErrNone) run.error->code = kErrGrowTree;
      return false;
    }
    if (gate != 0.0) {
      for (std::int32_t k = 0; k < e.count; ++k) {
        const bool inside = k >= c.firstBar && k <= c.lastBar && k < ws.NNOutput.count;
        const bool open = inside && (gate > 0.0 ? ws.NNOutput.items[k] >= gate : ws.NNOutput.items[k] <= gate);
        e.items[k] = e.items[k] != 0.0 && open ? 1.0 : 0.0;
      }
      if (run.StopNow()) return false;
    }
    if (!StoreCondition(e, into, market)) return run.OutOfMemory();
    return true;
  };
  if (longEntry && !condition(g.LongEntryTree, ws.LongEntrySeries, network ? 0.5 : 0.0)) return 0;
  if (shortEntry && !condition(g.ShortEntryTree, ws.ShortEntrySeries, network ? -0.5 : 0.0)) return 0;
  if (longExit && !condition(g.LongExitTree, ws.LongExitSeries, 0.0)) return 0;
  if (shortExit && !condition(g.ShortExitTree, ws.ShortExitSeries, 0.0)) return 0;
  if (longPrices) ws.OrderRows.Lend(g.LongOrders, market, bars);
  if (shortPrices) ws.OrderRows.Lend(g.ShortOrders, market, bars);
  if (longPrices && ComputeOrderPrices(g, ws, g.LongOrders, markets, market, run) == 0) return 0;
  if (shortPrices && ComputeOrderPrices(g, ws, g.ShortOrders, markets, market, run) == 0) return 0;
  return 1;
}
