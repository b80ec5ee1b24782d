// The price, time, logic, band, adaptive and pattern kernels over 1,000,000 bars.
// Counters: ns per bar, and the work-series allocations of one call (a fixed
// number, none per bar). Standard deviation keeps running window sums; its
// "afresh" pair sums every window anew, as the formula is written, for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "genome/BuildRetErr.h"
#include "platform/Allocation.h"
#include "platform/DateTime.h"
#include "rules/AdaptiveAverages.h"
#include "rules/BandIndicators.h"
#include "rules/BarPatterns.h"
#include "rules/CalendarNodes.h"
#include "rules/IndicatorFrame.h"
#include "rules/InverseFisher.h"
#include "rules/LogicNodes.h"
#include "rules/MovingAverages.h"
#include "rules/PivotPoints.h"
#include "rules/PriceNodes.h"
#include "rules/RocketRSI.h"
#include "rules/UlcerIndex.h"

namespace {

using namespace indicators;
using Vec = std::vector<double>;

// Every kernel runs over the same synthetic random-walk market, built once on first use and kept
// for the life of the process. RegisterAll wraps each kernel call in a lambda and registers it
// during start-up; the library later runs it through RunKernel, which supplies the frame and
// output buffer, checks the result and adds the counters. StdDevAfresh has its own loop because it
// writes out the formula instead of calling the kernel. The lambdas hold raw pointers into the
// market, so its vectors must not change after they are filled.
constexpr std::int32_t kBars = 1'000'000;
constexpr std::int32_t kHistory = 150;
// Evaluation starts with 150 earlier bars available, so look-back windows stay inside the arrays:
// the 50-bar window at bar 150 reaches back to bar 101.
constexpr std::int32_t kFirst = kHistory;
// An inclusive index, hence the <= in StdDevAfresh.
constexpr std::int32_t kLast = kBars - 1;

struct Market {
  Vec open, high, low, close, volume, other;
  std::vector<platform::DateTime> stamps;  // five-minute bars, 80 a day
  // These are views of the vectors, valid only while this Market lives and its vectors are not
  // resized.
  PriceBars Bars() const { return {open.data(), high.data(), low.data(), close.data(), volume.data()}; }
};

const Market& TheMarket() {
  static const Market market = [] {
    Market m;
    // The fixed seed gives the same series on each run of a given build, so timings compare like
    // with like.
    std::mt19937_64 rng(5);
    std::normal_distribution<double> step(0.0, 0.8);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double price = 100.0;
    for (std::int32_t i = 0; i < kBars; ++i) {
      const double open = price + step(rng) * 0.3;
      // The floor of 5 keeps the walk from drifting down to zero or below.
      price = std::max(5.0, price + step(rng));
      m.open.push_back(open);
      // Taken from the larger of open and close plus a non-negative amount, so the high is never
      // below either; the low mirrors this.
      m.high.push_back(std::max(open, price) + unit(rng) * 0.7);
      m.low.push_back(std::min(open, price) - unit(rng) * 0.7);
      m.close.push_back(price);
      m.volume.push_back(1000.0 + std::floor(unit(rng) * 5000.0));
      m.other.push_back(price + step(rng));
      // i / 80 is integer division and gives the day; the rest is minutes after midnight as a
      // fraction of a day. Bar 79 is 570 + 395 = 965 minutes, or 16:05, and bar 80 is 09:30 on the
      // next day.
      m.stamps.emplace_back(40000.0 + i / 80 + (570.0 + 5.0 * (i % 80)) / 1440.0);
    }
    return m;
  }();
  return market;
}

using KernelCall = std::function<std::int32_t(const EvalFrame&, std::span<double>)>;

void PerBar(benchmark::State& state) {
  // The library multiplies kBars by the iterations, divides by the elapsed time and inverts,
  // leaving seconds per bar. A 4 ms call gives 4e-9, which the console shows with an n suffix.
  state.counters["ns_per_bar"] = benchmark::Counter(
      static_cast<double>(kBars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RunKernel(benchmark::State& state, const KernelCall& kernel) {
  std::atomic<std::int32_t> go{1}, stop{0};
  // Allocated before the counting rule is in place, so allocs_per_call leaves it out.
  Vec out(kBars);
  std::int64_t allocations = 0;
  // The callback only counts, and returns false for each request. The object has to outlive the
  // timed loop, as counting is tied to its scope.
  const platform::ScopedAllocationRule count([&allocations](std::int64_t, std::size_t) {
    ++allocations;
    return false;
  });
  for (auto _ : state) {
    BuildRetErr error;
    const EvalFrame frame(kFirst, kLast, kHistory, &go, &stop, error);
    // Kernels return 1 on success. A call that gave up early would otherwise show up as a very
    // fast one.
    if (kernel(frame, out) != 1) state.SkipWithError("evaluation failed");
    benchmark::DoNotOptimize(out.data());
    // Together with DoNotOptimize, makes the compiler treat the output as read, so its stores
    // cannot be dropped.
    benchmark::ClobberMemory();
  }
  PerBar(state);
  state.counters["allocs_per_call"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void Kernel(const std::string& name, KernelCall kernel) {
  // The callable is captured by copy because the benchmark runs long after this function has
  // returned.
  benchmark::RegisterBenchmark(name.c_str(), [kernel](benchmark::State& s) { RunKernel(s, kernel); })
      ->Unit(benchmark::kMillisecond);
}

// The standard deviation with every window summed anew about the simple average.
void StdDevAfresh(benchmark::State& state, std::int32_t n) {
  const double* x = TheMarket().close.data();
  Vec mean(kBars), out(kBars);
  for (auto _ : state) {
    BuildRetErr error;
    // Fills mean for the same bars the loop below reads, so it has to run first.
    SMA(EvalFrame(kFirst, kLast, kHistory, nullptr, nullptr, error), x, n, 0, mean);
    for (std::int32_t k = kFirst; k <= kLast; ++k) {
      double squares = 0.0;
      // Costs n steps for each bar, so the time grows with the window length.
      for (std::int32_t t = 0; t < n; ++t) squares += (x[k - t] - mean[k]) * (x[k - t] - mean[k]);
      // Divides by n, not n - 1: a window of 1 and 3 has mean 2 and squares summing to 2, giving a
      // deviation of 1.
      out[k] = std::sqrt(squares / n);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  PerBar(state);
}

int RegisterAll() {
  // A reference to the function's static market, so the pointers taken from it below stay valid
  // when the lambdas run.
  const Market& m = TheMarket();
  const PriceBars b = m.Bars();
  const double* x = m.close.data();
  const double* y = m.other.data();
  const platform::DateTime* stamps = m.stamps.data();

  Kernel("And", [=](auto& f, auto o) { return And(f, x, y, o); });
  Kernel("GreaterThan", [=](auto& f, auto o) { return Compare(f, Comparison::kGreaterThan, x, y, o); });
  Kernel("CrossesAbove", [=](auto& f, auto o) { return Crosses(f, Crossing::kAbove, x, y, o); });
  Kernel("Close[N]", [=](auto& f, auto o) { return BarSeriesAgo(f, b, BarField::kClose, 5, o); });
  Kernel("TimeOfDay", [=](auto& f, auto o) { return TimeOfDay(f, stamps, o); });
  Kernel("DayOfWeek", [=](auto& f, auto o) { return DayOfWeek(f, stamps, o); });
  Kernel("DayHigh", [=](auto& f, auto o) { return DayPrice(f, DayValue::kHigh, stamps, 0, b, o); });
  for (const std::int32_t n : {14, 50}) {
    const std::string len = "/" + std::to_string(n);
    Kernel("StdDev" + len, [=](auto& f, auto o) { return StdDev(f, x, n, 0, o); });
    // Registered directly, as StdDevAfresh takes the benchmark state rather than a frame; it
    // therefore reports no allocs_per_call.
    benchmark::RegisterBenchmark(("StdDev" + len + "/afresh").c_str(), [n](auto& s) { StdDevAfresh(s, n); })
        ->Unit(benchmark::kMillisecond);
    Kernel("Bollinger" + len, [=](auto& f, auto o) { return Bollinger(f, x, n, 2.0, 0, o); });
    Kernel("CCI" + len, [=](auto& f, auto o) { return CCI(f, b, n, 0, o); });
    Kernel("Ulcer" + len, [=](auto& f, auto o) { return UlcerIndex(f, x, n, 0, o); });
    // The second length is twice the first, 28 or 100, and so still within the 150 bars of
    // history.
    Kernel("AdaptVMA" + len, [=](auto& f, auto o) { return AdaptVMA(f, x, n, 2 * n, 0.5, 0, o); });
  }
  Kernel("Keltner/14", [=](auto& f, auto o) { return Keltner(f, b, x, 14, 1.5, 0, o); });
  Kernel("ZeroLagTrend/14", [=](auto& f, auto o) { return ZeroLagTrend(f, x, 14, 0, o); });
  Kernel("AdaptZLT/14", [=](auto& f, auto o) { return AdaptZLT(f, x, 14, 28, 0.5, 0, o); });
  Kernel("InvFisherRSI/14", [=](auto& f, auto o) { return InvFisherRSI(f, x, 14, 0, o); });
  Kernel("InvFisherCycle/14", [=](auto& f, auto o) { return InvFisherCycle(f, x, 14, 0, o); });
  Kernel("AdaptInvFisherRSI/14", [=](auto& f, auto o) { return AdaptInvFisherRSI(f, x, 14, 28, 0.5, 0, o); });
  Kernel("AdaptInvFisherCycle/14", [=](auto& f, auto o) { return AdaptInvFisherCycle(f, x, 14, 28, 0.5, 0, o); });
  Kernel("ConsecBarsUp", [=](auto& f, auto o) { return ConsecBars(f, x, BarMove::kUp, 0, o); });
  Kernel("CongestionCount", [=](auto& f, auto o) { return CongestionCount(f, b, 0, o); });
  Kernel("RocketRSI/10/8", [=](auto& f, auto o) { return RocketRSI(f, x, 10, 8, 0, o); });
  Kernel("TypicalPrice", [=](auto& f, auto o) { return TypicalPrice(f, b, 0, o); });
  Kernel("PivotSupport", [=](auto& f, auto o) { return Pivot(f, b, PivotSide::kSupport, 2, 0, o); });
  return 0;
}

// Exists for its initialiser, which registers the benchmarks during start-up. This also builds the
// million-bar market then, whichever benchmarks are selected to run.
const int registered = RegisterAll();

}  // namespace
