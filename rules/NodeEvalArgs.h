#pragma once
// The arguments of a node evaluation function gathered into one record, so each
// function is written once over the record and adapted to NodeEvalFunc by
// EvalAdapter.

#include <atomic>
#include <cstdint>
#include <span>

#include "core/GPArray.h"
#include "data/GPMarkets.h"
#include "results/BuildRetErr.h"
#include "rules/IndicatorFrame.h"
#include "rules/NodeEvalFunc.h"

struct NodeEvalArgs {
  const double* x;            // the first input series
  const GPArrayF<double>& y;  // the second input series
  std::int32_t n;             // first integer parameter
  std::int32_t m;             // second integer parameter
  std::int32_t shift;
  double real;
  const MarketData& market;
  indicators::EvalFrame frame;
  std::span<double> out;

  // The market's open, high, low, close and volume, of which a function reads
  // only those the market holds (MarketSeriesRead).
  indicators::PriceBars Bars() const {
    return {market.open.items, market.high.items, market.low.items, market.close.items, market.volume.items};
  }
  // The first element of the second input series (the real value of the node's
  // last child); 0 for an empty series.
  double LastChildValue() const { return y.count > 0 ? y.items[0] : 0.0; }
};

template <std::int32_t (*Compute)(const NodeEvalArgs&)>
std::int32_t EvalAdapter(const GPArrayF<double>& firstInput, const GPArrayF<double>& secondInput,
                         std::int32_t firstParam, std::int32_t secondParam, std::int32_t barShift, double realParam,
                         const MarketData& market, std::int32_t firstBar, std::int32_t lastBar,
                         std::int32_t barsOfHistory, GPArrayF<double>& output,
                         const std::atomic<std::int32_t>* continueFlag, const std::atomic<std::int32_t>* stopFlag,
                         BuildRetErr& error) {
  return Compute(NodeEvalArgs{
      firstInput.items, secondInput, firstParam, secondParam, barShift, realParam, market,
      indicators::EvalFrame(firstBar, lastBar, barsOfHistory, continueFlag, stopFlag, error)
          .WithScratch(indicators::LentKernelScratch::Current()),
      std::span<double>(output.items, static_cast<std::size_t>(output.count > 0 ? output.count : 0))});
}
