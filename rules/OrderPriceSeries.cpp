// The price series of price-based orders: for every bar of a market, the stop or
// limit price of an entry, the target or stop price of an exit, or the distance of
// an exit measured from the entry price.

#include <algorithm>
#include <cmath>

#include "data/GPPrices.h"
#include "results/BuildRetErr.h"
#include "rules/BarChunks.h"
#include "rules/GPOrder.h"
#include "rules/IndicatorFrame.h"

namespace {

using indicators::EvalFrame;
using indicators::ForEachBarInChunks;

// The inputs of one computation: the level P (node 1), the offsets X and Y
// (nodes 2 and 3) and the bars F to E that the strategy is evaluated on.
struct OrderSeriesInputs {
  const GPArrayF<double>& level;
  const GPArrayF<double>& offset;
  const GPArrayF<double>& offset2;
  std::int32_t first;
  std::int32_t last;
};

// The evaluated bars kept within the market and within every input series the
// order reads, so that a short input is never read past its end.
OrderSeriesInputs Bounded(OrderSeriesInputs in, const GPOrder& order, std::int32_t barCount) {
  std::int32_t last = std::min(in.last, barCount - 1);
  if (order.node1.nodeType != kNodeZero) last = std::min(last, in.level.count - 1);
  if (order.node2.nodeType != kNodeNone && order.node2.nodeType != kNodeConstant) {
    last = std::min(last, in.offset.count - 1);
    if (order.node3.nodeType != kNodeNone) last = std::min(last, in.offset2.count - 1);
  }
  in.first = std::max(in.first, 0);
  in.last = last;
  return in;
}

// The order's distance from its level per bar: the amount in points, or the
// amount times the offset series (or times node 2 - node 3, absolute when asked).
// Every bar reads its own elements only: the bars run in chunks, as vector code.
bool BuildOffset(const GPOrder& order, const OrderSeriesInputs& in, GPArrayF<double>& w, const EvalFrame& frame) {
  const double a = order.amount;
  double* o = w.items;
  if (order.node2.nodeType == kNodeConstant)
    return ForEachBarInChunks(frame, 0, w.count - 1, [&](std::int32_t k) { o[k] = a; });
  std::fill_n(o, std::min(in.first, w.count), 0.0);
  const double* x = in.offset.items;
  if (order.node3.nodeType == kNodeNone)
    return ForEachBarInChunks(frame, in.first, in.last, [&](std::int32_t k) { o[k] = x[k] * a; });
  const double* y = in.offset2.items;
  if (!ForEachBarInChunks(frame, in.first, in.last, [&](std::int32_t k) { o[k] = x[k] - y[k]; })) return false;
  if (order.absDifference &&
      !ForEachBarInChunks(frame, in.first, in.last, [&](std::int32_t k) { o[k] = std::fabs(o[k]); }))
    return false;
  return ForEachBarInChunks(frame, in.first, in.last, [&](std::int32_t k) { o[k] = a * o[k]; });
}

// The level plus (sign 1) or minus (sign -1) the offset from the first bar on.
bool AddToLevel(const OrderSeriesInputs& in, GPArrayF<double>& w, double sign, const EvalFrame& frame) {
  double* o = w.items;
  const double* level = in.level.items;
  std::fill_n(o, std::min(in.first, w.count), 0.0);
  return ForEachBarInChunks(frame, in.first, in.last, [&](std::int32_t k) { o[k] = level[k] + sign * o[k]; });
}

bool CopyLevel(const OrderSeriesInputs& in, GPArrayF<double>& w, const EvalFrame& frame) {
  double* o = w.items;
  const double* level = in.level.items;
  return ForEachBarInChunks(frame, 0, in.last, [&](std::int32_t k) { o[k] = level[k]; });
}

// The order's row of `marketRow` taken out into `w` to be computed in place,
// holding the market's bar count of elements, which ZeroUnwritten clears where
// the computation does not write. The row's block is kept from the last run when
// it is large enough, so an evaluation asks for no storage here.
bool TakeRow(OrderPriceSeries& rows, std::int32_t marketRow, std::int32_t barCount, GPArrayF<double>& w,
             BuildRetErr& error) {
  if (marketRow >= 0 && marketRow < rows.count) std::swap(w, rows.items[marketRow]);
  w.count = 0;
  if (barCount <= 0) return true;  // a market without bars gets an empty row
  if (w.items == nullptr || w.capacity < barCount) {
    w.RemoveAll();
    w.SetSize(barCount);
    if (w.items == nullptr || w.error != 0) {
      error.code = kErrOutOfMemory;
      return false;
    }
  }
  w.count = barCount;
  return true;
}

// The last element a computation writes: the whole row for an amount in points
// (set on every bar), else the last evaluated bar, or none (-1).
std::int32_t LastWritten(const GPOrder& order, const OrderSeriesInputs& in, const GPArrayF<double>& w, bool writes) {
  if (!writes) return -1;
  return order.node2.nodeType == kNodeConstant ? w.count - 1 : in.last;
}

// Zeroes the elements of a taken row after the last one the computation wrote
// (it writes every element up to it). A stopped computation may have left any
// element unwritten: its row is zeroed whole rather than keep an earlier run's
// values.
void ZeroUnwritten(GPArrayF<double>& w, std::int32_t lastWritten, const EvalFrame& frame) {
  const std::int32_t from = frame.Stopped() ? 0 : std::clamp(lastWritten + 1, 0, w.count);
  std::fill(w.items + from, w.items + w.count, 0.0);
}

// A row that holds no result (a time-out) goes back empty, keeping its block.
void GiveBackEmpty(OrderPriceSeries& rows, std::int32_t marketRow, GPArrayF<double>& w) {
  if (marketRow < 0 || marketRow >= rows.count) return;
  w.count = 0;
  std::swap(w, rows.items[marketRow]);
}

}  // namespace

std::int32_t GPOrder::StorePriceSeries(const GPArrayF<double>& series, std::int32_t marketRow) {
  if (marketRow < 0) return 0;
  if (priceSeries.count < marketRow + 1) {
    priceSeries.SetSize(marketRow + 1);
    if (priceSeries.count < marketRow + 1) return 0;  // the refusal is counted by the array
  }
  GPArrayF<double>& row = priceSeries[marketRow];
  if (row.capacity >= series.count && row.items != nullptr) {
    row.count = series.count;  // the row of the last run is reused: no storage per evaluation
  } else {
    row.RemoveAll();
    row.SetSize(series.count);
    if (row.error != 0) return 0;
  }
  std::copy_n(series.items, series.count, row.items);
  return 1;
}

std::int32_t GPOrder::KeepPriceSeries(GPArrayF<double>& series, std::int32_t marketRow) {
  if (marketRow < 0) return 0;
  if (priceSeries.count < marketRow + 1) {
    priceSeries.SetSize(marketRow + 1);
    if (priceSeries.count < marketRow + 1) return 0;  // the refusal is counted by the array
  }
  std::swap(priceSeries.items[marketRow], series);
  return 1;
}

std::int32_t GPOrder::ComputeEntryPrices(const GPArrayF<double>& level, const GPArrayF<double>& offset,
                                         const GPArrayF<double>& offset2, const GPPrices& prices,
                                         std::int32_t marketRow, std::int32_t firstBar, std::int32_t lastBar,
                                         const std::atomic<std::int32_t>* continueFlag,
                                         const std::atomic<std::int32_t>* stopFlag, BuildRetErr& error) {
  if ((type != kEnterOnStopPrice && type != kEnterAtLimitPrice) || (side != kSideLong && side != kSideShort))
    return 1;
  GPArrayF<double> w;
  if (!TakeRow(priceSeries, marketRow, prices.barCount, w, error)) return 0;
  const EvalFrame frame(firstBar, lastBar, 0, continueFlag, stopFlag, error);
  const OrderSeriesInputs in = Bounded({level, offset, offset2, firstBar, lastBar}, *this, w.count);

  bool inTime = true;
  if (node2.nodeType == kNodeNone) {
    inTime = CopyLevel(in, w, frame);
  } else {
    // A long stop and a short limit stand above the level, the others below it.
    const bool above = (type == kEnterOnStopPrice) == (side == kSideLong);
    inTime = BuildOffset(*this, in, w, frame) && AddToLevel(in, w, above ? 1.0 : -1.0, frame);
  }
  if (!inTime) {  // timed out: a partial series is no result
    GiveBackEmpty(priceSeries, marketRow, w);
    return 0;
  }
  ZeroUnwritten(w, LastWritten(*this, in, w, true), frame);
  return KeepPriceSeries(w, marketRow);
}

std::int32_t GPOrder::ComputeExitPrices(const GPArrayF<double>& level, const GPArrayF<double>& offset,
                                        const GPArrayF<double>& offset2, const GPPrices& prices,
                                        std::int32_t marketRow, std::int32_t firstBar, std::int32_t lastBar,
                                        const std::atomic<std::int32_t>* continueFlag,
                                        const std::atomic<std::int32_t>* stopFlag, BuildRetErr& error) {
  const bool priceExit = type == kExitAtTargetPrice || type == kProtectiveStopPrice;
  if (!priceExit && type != kTrailingStopATR) return 1;
  if (priceExit && side != kSideLong && side != kSideShort) return 1;
  GPArrayF<double> w;
  if (!TakeRow(priceSeries, marketRow, prices.barCount, w, error)) return 0;
  const EvalFrame frame(firstBar, lastBar, 0, continueFlag, stopFlag, error);
  const OrderSeriesInputs in = Bounded({level, offset, offset2, firstBar, lastBar}, *this, w.count);
  const bool fromEntry = node1.nodeType == kNodeZero;  // W is a distance from the entry price

  bool inTime = true;
  const bool writes = node2.nodeType != kNodeNone || !fromEntry;  // otherwise W stays zero
  if (node2.nodeType == kNodeNone) {
    if (!fromEntry) inTime = CopyLevel(in, w, frame);
  } else {
    inTime = BuildOffset(*this, in, w, frame);
    if (inTime && priceExit && !fromEntry) {
      // A long stop and a short target lie below the level, the others above it.
      const bool below = (type == kProtectiveStopPrice) == (side == kSideLong);
      inTime = AddToLevel(in, w, below ? -1.0 : 1.0, frame);
    }
  }
  if (!inTime) {  // timed out: a partial series is no result
    GiveBackEmpty(priceSeries, marketRow, w);
    return 0;
  }
  ZeroUnwritten(w, LastWritten(*this, in, w, writes), frame);
  return KeepPriceSeries(w, marketRow);
}
