#pragma once
// Markets, frames and output series for the indicator tests.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "results/BuildRetErr.h"
#include "results/TimerVars.h"
#include "rules/IndicatorFrame.h"
#include "rules/WideLanes.h"

namespace indicator_test {

// The kernels' wide lanes on or off while it lives, back on after: a test runs
// its cases both ways to hold each way to the plain sums.
class WideLanesSetting {
 public:
  explicit WideLanesSetting(bool on) { indicators::UseWideLanes(on); }
  ~WideLanesSetting() { indicators::UseWideLanes(true); }
  WideLanesSetting(const WideLanesSetting&) = delete;
  WideLanesSetting& operator=(const WideLanesSetting&) = delete;
};

struct TestMarket {
  std::vector<double> open, high, low, close, volume;

  indicators::PriceBars Bars() const {
    return {open.data(), high.data(), low.data(), close.data(), volume.data()};
  }
  std::int32_t Count() const { return static_cast<std::int32_t>(close.size()); }
};

// A random walk around 100 with consistent bars: low <= open, close <= high.
inline TestMarket RandomWalkMarket(std::int32_t bars, unsigned seed = 7) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> step(0.0, 0.8);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  TestMarket m;
  double price = 100.0;
  for (std::int32_t i = 0; i < bars; ++i) {
    const double open = price + step(rng) * 0.3;
    price = std::max(5.0, price + step(rng));
    const double high = std::max(open, price) + unit(rng) * 0.7;
    const double low = std::min(open, price) - unit(rng) * 0.7;
    m.open.push_back(open);
    m.high.push_back(high);
    m.low.push_back(low);
    m.close.push_back(price);
    m.volume.push_back(1000.0 + std::floor(unit(rng) * 5000.0));
  }
  return m;
}

// A market from closes only: open = previous close, high and low the larger and
// smaller of the two, volume 1000.
inline TestMarket MarketFromCloses(const std::vector<double>& closes) {
  TestMarket m;
  for (std::size_t i = 0; i < closes.size(); ++i) {
    const double open = i == 0 ? closes[i] : closes[i - 1];
    m.open.push_back(open);
    m.high.push_back(std::max(open, closes[i]));
    m.low.push_back(std::min(open, closes[i]));
    m.close.push_back(closes[i]);
    m.volume.push_back(1000.0);
  }
  return m;
}

// The flags and error record of one evaluation.
struct EvalRun {
  TimerVars timer;
  std::atomic<std::int32_t> stop{0};
  BuildRetErr error;

  indicators::EvalFrame Frame(std::int32_t firstBar, std::int32_t lastBar, std::int32_t barsOfHistory) {
    return indicators::EvalFrame(firstBar, lastBar, barsOfHistory, &timer.continueFlag, &stop, error);
  }
};

// Output series prefilled with a value that no indicator writes, so tests see
// which elements were written.
inline constexpr double kUnwritten = -123456.0;
inline std::vector<double> Output(std::int32_t count) { return std::vector<double>(count, kUnwritten); }

inline bool Near(double actual, double expected, double tolerance = 1e-9) {
  return std::fabs(actual - expected) <= tolerance * std::max(1.0, std::fabs(expected));
}

}  // namespace indicator_test
