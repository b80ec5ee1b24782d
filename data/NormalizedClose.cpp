/*
 * Places each close between the lowest and highest close of its window, the bar itself and up to
 * lookBack bars before it. A first pass fills both extremes in bar order, since RollExtreme builds
 * on the previous bar's result and a remembered position; a second pass turns them into ratios.
 * The result is 1 when complete and 0 when cancelled or when an array could not be sized; a
 * cancelled run leaves the arrays partly filled.
 */
#include <algorithm>

#include "core/SharedGlobals.h"
#include "data/GPPricesDerived.h"
#include "data/RunCancel.h"
#include "platform/Event.h"

namespace {

constexpr double kZeroRange = 2.220446049250313e-16;  // 2^-52

bool Cancelled(platform::Event* cancelEvent) { return RunCancelled(&GlobalStopFlag, cancelEvent); }

// Keeps the extreme of the closes of bars max(0, i - lookBack)..i, where `better`
// says whether a close is strictly more extreme. Rescans the window only when the
// current extreme has left it.
template <class Better>
void RollExtreme(const GPArrayF<double>& close, GPArrayF<double>& extreme, std::int32_t i, std::int32_t lookBack,
                 std::int32_t& position, Better better) {
  // With lookBack 3 and the extreme at bar 2, bar 5 still holds it; bar 6 rescans bars 5 to 3. The
  // start cannot fall below 0, because it lies after the old position.
  if (i - position > lookBack) {
    extreme[i] = close[i];
    position = i;
    for (std::int32_t k = i - 1; k >= i - lookBack; --k) {
      if (better(close[k], extreme[i])) {
        extreme[i] = close[k];
        position = k;
      }
    }
    return;
  }
  extreme[i] = extreme[i - 1];
  if (!better(extreme[i], close[i])) {  // ties move the extreme to the newer bar
    extreme[i] = close[i];
    position = i;
  }
}

}  // namespace

std::int32_t NormalizeClose(GPPrices& prices, std::int32_t lookBack, platform::Event* cancelEvent) {
  const std::int32_t n = std::min(prices.barCount, prices.close.count);
  GPArrayF<double>& normalized = prices.normalizedClose;
  GPArrayF<double>& lowest = prices.lowestClose;
  GPArrayF<double>& highest = prices.highestClose;
  normalized.SetSize(n);
  lowest.SetSize(n);
  highest.SetSize(n);
  if (normalized.count != n || lowest.count != n || highest.count != n) {
    // Setting the event lets others who watch it see the failure as a cancel.
    if (cancelEvent != nullptr) cancelEvent->Set();
    return 0;
  }
  if (n < 1) return 1;

  const GPArrayF<double>& close = prices.close;
  lowest[0] = highest[0] = close[0];
  std::int32_t lowPosition = 0;
  std::int32_t highPosition = 0;
  for (std::int32_t i = 1; i < n; ++i) {
    if (Cancelled(cancelEvent)) return 0;
    RollExtreme(close, lowest, i, lookBack, lowPosition, [](double a, double b) { return a < b; });
    RollExtreme(close, highest, i, lookBack, highPosition, [](double a, double b) { return a > b; });
  }

  for (std::int32_t i = 0; i < n; ++i) {
    if (Cancelled(cancelEvent)) return 0;
    const double range = highest[i] - lowest[i];
    // A low of 10, a high of 14 and a close of 13 give 0.75; a flat window gives 0 instead of
    // dividing by zero.
    normalized[i] = range > kZeroRange ? (close[i] - lowest[i]) / range : 0.0;
  }
  return 1;
}
