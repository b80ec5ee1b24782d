// The default money range of a market's money-valued parameters, from the
// average true range of the later half of its bars.
#include <algorithm>
#include <cmath>

#include "data/GPPrices.h"
#include "data/TickGrid.h"

namespace {

double RoundTo6Decimals(double x) {
  const double f = std::pow(0.1, 6);
  return std::floor(x / f + 0.5) * f;
}

}  // namespace

std::int32_t GPPrices::ComputeDefaultRange(double& min, double& max, const std::atomic<std::int32_t>* stopFlag,
                                           const GPArray<std::wstring>& folders) {
  if (symbol.SymbolType == kSymbolEquityCurve) return 0;
  if (barCount <= 0) {
    // The read stores the range it computes once the bars exist.
    if (ReadPriceFile(0, stopFlag, folders, nullptr, nullptr) == 0) return 0;
    ClearSeries(1, 1);
    min = defaultRangeMin;
    max = defaultRangeMax;
    return 1;
  }
  const std::int32_t n = std::min({barCount, high.count, low.count, close.count});
  if (n <= 0) return 0;

  // The true range of the bars n-L..n-1; a single bar, without a close before
  // it, has its own range.
  const std::int32_t window = std::max(n / 2, 1);
  double sum = 0.0;
  for (std::int32_t i = n - window; i < n; ++i) {
    sum += i == 0 ? high[0] - low[0] : std::max(high[i], close[i - 1]) - std::min(low[i], close[i - 1]);
  }
  const double atr = sum / window;

  const double pointValue = symbol.PointValue;
  const double tickValue = pointValue * symbol.TickSize;
  double lower = 0.25 * atr * pointValue;
  double upper = 4.0 * atr * pointValue;
  // Down to the grid of the tick value; an amount on the grid stays.
  lower = SnapToTickGrid(lower, tickValue, false);
  upper = SnapToTickGrid(upper, tickValue, false);
  min = std::max(RoundTo6Decimals(lower), tickValue);
  max = std::max(RoundTo6Decimals(upper), 4.0 * tickValue);
  return 1;
}
