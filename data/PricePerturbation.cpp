#include <algorithm>
#include <array>

#include "data/GPPricesDerived.h"
#include "data/TickGrid.h"
#include "platform/Random.h"

namespace {

constexpr std::int32_t kRangeBars = 100;  // bars of the average range

double Draw() { return static_cast<double>(platform::Rand()) / platform::kRandMax; }

// Draws whether the value moves; when it does, returns true with the move, uniform
// in [-amount, amount]. A probability of 0 or less never moves anything.
bool DrawMove(double probabilityPct, double amount, double& move) {
  const double u = Draw();
  if (!(probabilityPct > 0.0) || u * 100.0 > probabilityPct) return false;
  move = Draw() * 2.0 * amount - amount;
  return true;
}

void MovePrice(double& price, double probabilityPct, double amount, double tick) {
  double move = 0.0;
  if (!DrawMove(probabilityPct, amount, move)) return;
  price = SnapToTickGrid(price + move, tick, move > 0.0);
}

}  // namespace

void RandomizePrices(GPPrices& prices, double probabilityPct, double amountPct,
                     const std::atomic<std::int32_t>* stopFlag) {
  const std::int32_t type = prices.symbol.SymbolType;
  if (type == kSymbolEquityCurve || type == kSymbolCustomIndicator) return;
  std::int32_t n = prices.barCount;
  for (const auto* series : {&prices.open, &prices.high, &prices.low, &prices.close, &prices.volume})
    n = std::min(n, series->count);
  const double tick = prices.symbol.TickSize;

  // The average range is taken over the bars as they were before this pass, so
  // the ranges of the last 100 bars are kept aside as each bar is moved.
  std::array<double, kRangeBars> ranges{};
  double rangeSum = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double range = prices.high[i] - prices.low[i];
    double& slot = ranges[static_cast<std::size_t>(i % kRangeBars)];
    rangeSum += range - slot;  // the slot holds the range of bar i - 100, or 0
    slot = range;
    double averageRange = 0.0;
    if (i >= kRangeBars - 1) {
      if (stopFlag != nullptr && stopFlag->load(std::memory_order_relaxed) != 0) return;
      averageRange = rangeSum / kRangeBars;
    }

    const double priceAmount = amountPct * averageRange / 100.0;
    MovePrice(prices.open[i], probabilityPct, priceAmount, tick);
    MovePrice(prices.high[i], probabilityPct, priceAmount, tick);
    MovePrice(prices.low[i], probabilityPct, priceAmount, tick);
    MovePrice(prices.close[i], probabilityPct, priceAmount, tick);
    double move = 0.0;
    if (DrawMove(probabilityPct, amountPct * prices.volume[i] / 100.0, move)) prices.volume[i] += move;

    // The high is never raised: the other prices are brought inside it.
    double& high = prices.high[i];
    double& low = prices.low[i];
    low = std::min(low, high);
    prices.open[i] = std::max(std::min(prices.open[i], high), low);
    prices.close[i] = std::max(std::min(prices.close[i], high), low);
  }
}
