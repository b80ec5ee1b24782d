/*
 * Copies what the command states need from one strategy into the view; the trade count it reports
 * never exceeds the trades actually listed.
 */
#include "app/frame/SelectedStrategyView.h"

#include <algorithm>
#include <cmath>

#include "app/views/ResultsGrid.h"
#include "genome/GPGenome.h"
#include "results/MetricIds.h"

std::int32_t ExportableTradeCount(const GPGenome& strategy) {
  const CMetric& all = strategy.Results.metrics[ResultAllSegs];
  const std::int32_t listed = all.trades.GetSize();
  // Results without the count (never evaluated) are taken at their list.
  if (all.values.GetSize() <= MetricNumTrades) return listed;
  const double counted = std::trunc(all.values[MetricNumTrades]);
  // Written as a negated test so that a NaN count also gives 0. A count of 12 with 10 trades
  // listed gives 10; 7.9 gives 7.
  if (!(counted > 0)) return 0;
  return counted < listed ? static_cast<std::int32_t>(counted) : listed;
}

void DescribeSelectedStrategy(const GPGenome& strategy, FrameView& view) {
  view.selectedExists = true;
  view.selectedCodeType = strategy.CodeTextType;
  view.selectedTrades = ExportableTradeCount(strategy);
  view.selectedHasNetwork = IsNetworkMember(strategy);
}
