/*
 * Works out, from a strategy's combined trades and segment metrics, the curves, extremes,
 * boundaries and texts of an equity plot. Trades fall into groups, either stress-test runs or
 * markets, and GroupCurve, CurveKeys and CurveLabel share GroupOf so that they split the list
 * alike. PrepareEquitySeries chooses between bar-by-bar equity, stress-test run 0 and the
 * portfolio, and records the first choice in its detailed flag. CurveCount, EquityBoundaries and
 * EquityTitle take that flag as a parameter; a different value would put trade-number boundaries
 * on a date axis or the reverse.
 */
#include "app/views/EquityChart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "genome/GPGenome.h"
#include "results/MetricIds.h"

namespace {

const CMetric& Combined(const GPGenome& s) { return s.Results.metrics[ResultAllSegs]; }

std::int32_t TradesOf(const GPGenome& s, std::int32_t set) {
  const CMetric& m = s.Results.metrics[set];
  // The values array may be too short to hold the trade count; the metric's own counter then
  // stands in.
  return m.values.count > MetricNumTrades ? static_cast<std::int32_t>(m.values[MetricNumTrades]) : m.tradeCount;
}

double NetOf(const GPGenome& s, std::int32_t set) {
  const CMetric& m = s.Results.metrics[set];
  return m.values.count > MetricNetProfit ? m.values[MetricNetProfit] : 0.0;
}

std::int32_t GroupOf(const GPGenome& s, const TradeData& trade) {
  return s.StressTested != 0 ? trade.stressRun : trade.marketIndex;
}

bool Segmented(const GPGenome& s) { return s.Results.onBuildMarkets != 0; }

void Follow(double y, EquitySeries& series) {
  series.yMin = std::min(series.yMin, y);
  series.yMax = std::max(series.yMax, y);
}

std::set<std::wstring> Symbols(const GPGenome& s) {
  std::set<std::wstring> symbols;
  const CMetric& combined = Combined(s);
  for (const TradeData& trade : combined.trades) symbols.insert(trade.symbol);
  return symbols;
}

}  // namespace

Colour HsvToColour(double h, double s, double v) {
  const int i = static_cast<int>(h * 6.0);
  const double f = h * 6.0 - i;
  const double p = v * (1.0 - s), q = v * (1.0 - f * s), t = v * (1.0 - (1.0 - f) * s);
  double r, g, b;
  switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  // Truncates instead of rounding: 0.4 gives 102 (from 102.4) and 0.8 gives 204, so the training
  // blue below comes out as Rgb(102, 102, 204).
  const auto channel = [](double c) { return static_cast<int>(c * 256.0) & 0xFF; };
  return Rgb(channel(r), channel(g), channel(b));
}

EquityCurve GroupCurve(const GPGenome& strategy, std::int32_t group) {
  EquityCurve curve;
  double equity = Combined(strategy).startEquity;
  curve.xs.push_back(0.0);
  curve.ys.push_back(equity);
  const CMetric& combined = Combined(strategy);
  for (std::int32_t i = 0; i < combined.trades.count; ++i) {
    const TradeData& trade = combined.trades[i];
    if (GroupOf(strategy, trade) != group) continue;
    equity += trade.netProfit;
    // A market's fifth place in the combined list stays x = 5 even if it is that market's first
    // trade. Stress-test runs count their own trades instead: xs already holds the starting point,
    // so its size before the push is the number of the new trade.
    curve.xs.push_back(strategy.StressTested != 0 ? static_cast<double>(curve.xs.size()) : i + 1.0);
    curve.ys.push_back(equity);
  }
  return curve;
}

EquitySeries PrepareEquitySeries(const GPGenome& strategy) {
  EquitySeries series;
  const CMetric& combined = Combined(strategy);
  const double start = combined.startEquity;
  // Both extremes start at the starting equity, so the y range includes it even when the curve
  // never returns there.
  series.yMin = series.yMax = start;
  if (strategy.KeepEquityCurve != 0 && combined.equityPoints.count > 1) {
    series.detailed = true;
    // The default of 0 would lie below the dates and stretch the axis back to it, so the minimum
    // starts high and the first point lowers it. The count above 1 ensures that at least one point
    // follows, as point 0 is skipped.
    series.xMin = std::numeric_limits<float>::max();
    for (std::int32_t i = 1; i < combined.equityPoints.count; ++i) {
      const DateValue& point = combined.equityPoints[i];
      const double x = point.date.Value();
      series.first.xs.push_back(x);
      series.first.ys.push_back(point.value);
      series.xMin = std::min(series.xMin, x);
      series.xMax = std::max(series.xMax, x);
      Follow(point.value, series);
    }
  } else if (strategy.StressTested != 0) {
    // Only the curve is set here; the extremes of the runs, this one included, are gathered in the
    // loop at the end.
    series.first = GroupCurve(strategy, 0);
  } else {
    double equity = start;
    series.first.xs.push_back(0.0);
    series.first.ys.push_back(equity);
    for (std::int32_t i = 1; i <= combined.trades.count; ++i) {
      equity += combined.trades[i - 1].netProfit;
      series.first.xs.push_back(i);
      series.first.ys.push_back(equity);
      series.xMax = std::max(series.xMax, static_cast<double>(i));
      Follow(equity, series);
    }
  }
  std::int32_t largest = 0;
  for (const TradeData& trade : combined.trades) largest = std::max(largest, GroupOf(strategy, trade));
  // Counts up to the largest group number, gaps included: trades in groups 0 and 2 give 3. A
  // strategy without trades has one group.
  series.groups = largest + 1;
  if (strategy.StressTested != 0 && !series.detailed) {
    for (std::int32_t group = 0; group < series.groups; ++group) {
      const EquityCurve curve = GroupCurve(strategy, group);
      series.xMax = std::max(series.xMax, static_cast<double>(curve.xs.size() - 1));
      // A run without trades yields just its starting point, which moves no extreme.
      for (double y : curve.ys) Follow(y, series);
    }
  }
  return series;
}

std::vector<std::int32_t> CurveKeys(const GPGenome& strategy) {
  // The set removes duplicates and sorts; unlike the groups count above, numbers without trades do
  // not appear.
  std::set<std::int32_t> keys;
  for (const TradeData& trade : Combined(strategy).trades) keys.insert(GroupOf(strategy, trade));
  return {keys.begin(), keys.end()};
}

std::int32_t CurveCount(const GPGenome& strategy, bool detailed) {
  if (detailed) return 1;
  const auto keys = static_cast<std::int32_t>(CurveKeys(strategy).size());
  if (strategy.StressTested != 0) return keys;
  // With one market its curve would repeat the portfolio, so just one is drawn; markets 0 and 2
  // give three curves. Under a stress test there is no portfolio curve, and no trades means 0
  // curves.
  return keys < 2 ? 1 : keys + 1;
}

std::wstring CurveLabel(const GPGenome& strategy, std::int32_t k) {
  const std::vector<std::int32_t> keys = CurveKeys(strategy);
  const auto symbolOf = [&](std::int32_t group) -> std::wstring {
    for (const TradeData& trade : Combined(strategy).trades)
      if (GroupOf(strategy, trade) == group) return trade.symbol;
    return {};
  };
  if (k == 0) {
    // Decided by distinct symbols, not by group numbers: several groups trading one symbol are
    // labelled with that symbol.
    if (Symbols(strategy).size() >= 2) return L"Portfolio";
    return keys.empty() ? std::wstring() : symbolOf(keys.front());
  }
  if (strategy.StressTested != 0 || k - 1 >= static_cast<std::int32_t>(keys.size())) return {};
  // k is a place among the drawn curves, not a group number. Place 0 is the portfolio, so with
  // keys 0 and 2 curve 2 takes keys[1], which is market 2.
  return symbolOf(keys[static_cast<std::size_t>(k - 1)]);
}

SegmentBoundaries EquityBoundaries(const GPGenome& strategy, bool detailed) {
  const std::int32_t c0 = TradesOf(strategy, ResultTrain), c1 = TradesOf(strategy, ResultTest),
                     c2 = TradesOf(strategy, ResultValidate);
  // The first boundary ends whichever segment comes first, while the second is the sum in either
  // order. With 60 training and 30 test trades and the test first, the boundaries are 30 and 90.
  const std::int32_t first = Segmented(strategy) && strategy.TestFirst != 0 ? c1 : c0;
  const std::int32_t second = c0 + c1;
  const CMetric& combined = Combined(strategy);
  const auto xOf = [&](std::int32_t count) -> double {
    if (!detailed) return count;
    if (count <= 0 || count > combined.trades.count) return 0.0;
    // Boundary n lies at the exit of the nth combined trade, hence index n - 1; this relies on the
    // combined list running through the segments in order.
    return combined.trades[count - 1].exitDate.Value();
  };
  SegmentBoundaries b;
  b.b1 = xOf(first);
  b.b2 = xOf(second);
  b.line1 = c0 > 0 && c1 > 0;
  // A line needs trades on both sides of it, so the second one also appears when just one of the
  // earlier segments traded.
  b.line2 = (c0 > 0 || c1 > 0) && c2 > 0;
  return b;
}

EquityColours EquitySegmentColours(int visualThemeId) {
  if (visualThemeId == 9) return {Rgb(200, 200, 200), Rgb(234, 183, 102)};
  return {Rgb(113, 113, 113), HsvToColour(0.666667, 0.5, 0.8)};
}

std::vector<LegendPiece> SegmentLegend(const GPGenome& strategy, const EquityColours& colours) {
  const bool segmented = Segmented(strategy), testFirst = strategy.TestFirst != 0;
  const bool has0 = TradesOf(strategy, ResultTrain) > 0, has1 = TradesOf(strategy, ResultTest) > 0;
  const bool has2 = TradesOf(strategy, ResultValidate) > 0;
  // A net profit of exactly 0 takes the loss colour.
  const auto legendColour = [&](std::int32_t set) { return NetOf(strategy, set) > 0.0 ? kLegendProfit : kLegendLoss; };
  std::vector<LegendPiece> pieces;
  if (has0 && has1) {
    if (segmented) {
      pieces.push_back(testFirst ? LegendPiece{L"Test", colours.testGrey} : LegendPiece{L"Training", colours.trainingBlue});
      pieces.push_back({L" | ", colours.testGrey});
      pieces.push_back(testFirst ? LegendPiece{L"Training", colours.trainingBlue} : LegendPiece{L"Test", colours.testGrey});
    } else {
      // Away from the build markets the same result sets carry other names: the training set is
      // what precedes the sample and the test set is the sample itself. TestFirst has no effect
      // here.
      pieces.push_back({L"OOS Pre", legendColour(ResultTrain)});
      pieces.push_back({L" | ", colours.trainingBlue});
      pieces.push_back({L"In-Sample", colours.trainingBlue});
    }
  } else if (has0) {
    pieces.push_back(segmented ? LegendPiece{L"Training", colours.trainingBlue}
                               : LegendPiece{L"OOS Pre", legendColour(ResultTrain)});
  } else if (has1) {
    pieces.push_back(segmented ? LegendPiece{L"Test", colours.testGrey} : LegendPiece{L"In-Sample", colours.trainingBlue});
  }
  if (has2) {
    const std::wstring name = segmented ? L"Validation" : L"OOS Post";
    // The separator belongs to this piece and is left out when nothing stands before it, so the
    // legend never opens with a bar.
    pieces.push_back({pieces.empty() ? name : L" | " + name, legendColour(ResultValidate)});
  }
  return pieces;
}

std::wstring EquityTitle(const GPGenome& strategy, bool detailed) {
  // The detailed curve takes precedence over the stress test, the same order in which
  // PrepareEquitySeries chooses.
  std::wstring title = detailed                         ? L"Detailed Equity Curve "
                       : strategy.StressTested != 0 ? L"Equity Curves for Stress Test "
                                                    : L"Closed Trade Equity vs. Trade Number ";
  return title + L"(" + strategy.RunStartDate.Format(L"%#m/%#d/%Y") + L" to " + strategy.RunEndDate.Format(L"%#m/%#d/%Y") + L")";
}
