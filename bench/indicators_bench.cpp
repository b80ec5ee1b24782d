// Each indicator kernel over 1,000,000 bars against a plain loop computing the
// same formula (no frame, no flags, work series allocated once outside the
// timing). Counters: ns per bar, and the work-series allocations of one call
// (a fixed number, none per bar). The logical, comparison, crossing, arithmetic
// and N-bars-ago nodes have plain loops too; the other price, time, band,
// adaptive and pattern kernels are timed alone, but for the standard deviation,
// which keeps running window sums: its plain loop sums every window anew.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/Allocation.h"
#include "platform/DateTime.h"
#include "results/BuildRetErr.h"
#include "rules/AdaptiveAverages.h"
#include "rules/ArithmeticNodes.h"
#include "rules/BandIndicators.h"
#include "rules/BarPatterns.h"
#include "rules/CalendarNodes.h"
#include "rules/DirectionalIndicators.h"
#include "rules/IndicatorFrame.h"
#include "rules/InverseFisher.h"
#include "rules/LogicNodes.h"
#include "rules/MacdTrix.h"
#include "rules/MomentumOscillators.h"
#include "rules/MovingAverages.h"
#include "rules/PivotPoints.h"
#include "rules/PriceNodes.h"
#include "rules/RangeIndicators.h"
#include "rules/RocketRSI.h"
#include "rules/Stochastics.h"
#include "rules/UlcerIndex.h"
#include "rules/VolumeFlow.h"

namespace {

using namespace indicators;
using Vec = std::vector<double>;

// Times indicator kernels on a shared synthetic price history and, for many of them, a
// hand-written loop beside them. Two initializers at namespace scope register the benchmarks
// before main; each registration stores closures holding pointers into function-local static data,
// so that data must outlive registration. When the library runs a benchmark, RunKernel builds an
// evaluation frame per iteration and calls the closure, while RunPlain hands its closure a set of
// preallocated series. Both report through the same time counter, so the paired rows compare
// directly.
constexpr std::int32_t kBars = 1'000'000;
// Bars ahead of the first evaluated one, there for windows to look back on. The longest length
// passed to a kernel here, 2 * 50 = 100, just equals it, so raise this before registering a longer
// one.
constexpr std::int32_t kHistory = 100;
constexpr std::int32_t kHistoryStart = 0;
constexpr std::int32_t kFirst = kHistoryStart + kHistory;
// Inclusive, which is why the loops below run to <= L. Bars 100 to 999,999 are evaluated, while
// the time counter divides by all 1,000,000.
constexpr std::int32_t kLast = kBars - 1;
constexpr std::int32_t kN = 14;

// Bars() hands out raw pointers into the vectors, so the Market must stay alive and must not grow
// while a PriceBars made from it is in use.
struct Market {
  Vec open, high, low, close, volume;
  PriceBars Bars() const { return {open.data(), high.data(), low.data(), close.data(), volume.data()}; }
};

// Built on the first call and kept for the life of the process, so pointers taken from it stay
// valid inside the registered closures. The fixed seed gives kernels and plain loops the same
// data, run after run.
const Market& TheMarket() {
  static const Market market = [] {
    Market m;
    std::mt19937_64 rng(3);
    std::normal_distribution<double> step(0.0, 0.8);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double price = 100.0;
    for (std::int32_t i = 0; i < kBars; ++i) {
      const double open = price + step(rng) * 0.3;
      // The floor of 5 keeps closes positive, as the logarithm in Trix and the division in ROC
      // need. It is applied to the close, which also carries the walk on to the next bar.
      price = std::max(5.0, price + step(rng));
      m.open.push_back(open);
      // Adding to the larger of open and close, and subtracting from the smaller, keeps both
      // inside the bar's range, so high - low is never negative.
      m.high.push_back(std::max(open, price) + unit(rng) * 0.7);
      m.low.push_back(std::min(open, price) - unit(rng) * 0.7);
      m.close.push_back(price);
      // Whole volumes from 1000 to 5999, since unit(rng) stays below 1.
      m.volume.push_back(1000.0 + std::floor(unit(rng) * 5000.0));
    }
    return m;
  }();
  return market;
}

// ---- Plain loops: the formulas of the kernels, unshifted, without the frame. ----
namespace plain {

// Loops that chain from the first bar start at h, so their value at F already carries 100 bars of
// past; loops that need a full window start at F.
const std::int32_t h = kHistoryStart, F = kFirst, L = kLast;

// Needs from >= n - 1, as the seed sums the n bars ending at from. Nothing before from is written.
void Sma(const double* x, std::int32_t n, double* o, std::int32_t from = F) {
  double m = 0;
  for (std::int32_t k = 0; k < n; ++k) m += x[from - k];
  m /= n;
  o[from] = m;
  // Rolls the mean instead of summing again: with n = 3 and bars 3, 4, 5 the mean is 4, and a next
  // bar of 6 gives (12 - 3 + 6) / 3 = 5. Each step waits for the mean before it.
  for (std::int32_t i = from + 1; i <= L; ++i) o[i] = m = (m * n - x[i - n] + x[i]) / n;
}

// Seeded with the first value itself, so x[from] must already be filled; callers whose input
// starts later pass a later from. With n = 3 the factor is 0.5, so 10 followed by 20 gives 15.
void Ema(const double* x, std::int32_t n, double* o, std::int32_t from = h) {
  const double a = 2.0 / (n + 1.0), b = 1.0 - a;
  double e = o[from] = x[from];
  for (std::int32_t i = from + 1; i <= L; ++i) o[i] = e = b * e + a * x[i];
}

void Wma(const double* x, std::int32_t n, double* o) {
  // Sum of the weights n down to 1, which is 105 for n = 14. The newest bar weighs n and the
  // oldest 1, so 3, 4, 5 gives (3*5 + 2*4 + 1*3) / 6 = 4.33.
  const double d = (n + 1.0) * n * 0.5;
  for (std::int32_t i = F; i <= L; ++i) {
    double s = 0;
    for (std::int32_t k = 0; k < n; ++k) s += static_cast<double>(n - k) * x[i - k];
    o[i] = s / d;
  }
}

// Both averages start from the same price, so the first difference is 0. They advance together in
// one pass and need no work series.
void Macd(const double* x, std::int32_t p, std::int32_t q, double* o) {
  const double a = 2.0 / (p + 1.0), c = 2.0 / (q + 1.0);
  double e = x[h], f = x[h];
  o[h] = 0;
  for (std::int32_t i = h + 1; i <= L; ++i) {
    e = (1 - a) * e + a * x[i];
    f = (1 - c) * f + c * x[i];
    o[i] = e - f;
  }
}

// Smooths the logarithm three times, so prices must be above zero. The result is the one-bar
// change of the third average times 10,000; the first bar has no earlier value and is not written.
void Trix(const double* x, std::int32_t n, double* o) {
  const double a = 2.0 / (n + 1.0), b = 1 - a;
  double e1 = std::log(x[h]), e2 = e1, e3 = e1;
  for (std::int32_t i = h + 1; i <= L; ++i) {
    const double g = std::log(x[i]);
    e1 = b * e1 + a * g;
    e2 = b * e2 + a * e1;
    const double prev = e3;
    e3 = b * e3 + a * e2;
    o[i] = (e3 - prev) * 10000.0;
  }
}

void Rsi(const double* x, std::int32_t n, double* o) {
  // The sum of n one-bar changes collapses to last minus first, so the net seed needs no loop; the
  // total of absolute changes does.
  double net = (x[F] - x[F - n]) / n, tot = 0;
  for (std::int32_t k = 0; k < n; ++k) tot += std::fabs(x[F - k] - x[F - k - 1]);
  tot /= n;
  const double f = 1.0 / n;
  for (std::int32_t i = F; i <= L; ++i) {
    // Bar F reports the seeds as they are; smoothing with weight 1/n begins one bar later,
    // otherwise the change at F would count twice.
    if (i > F) {
      const double d = x[i] - x[i - 1];
      tot += (std::fabs(d) - tot) * f;
      net += (d - net) * f;
    }
    // net / tot lies between -1 and 1, so the output lies between 0 and 100. A net of 0.2 on a
    // total of 0.5 gives (0.4 + 1) * 50 = 70, and a series without movement gives 50.
    o[i] = ((tot > 0 ? net / tot : 0) + 1) * 50;
  }
}

// Starts one bar after h because it needs the previous close. o[h] is left alone, so callers must
// not read the first bar.
void TrueRange(const Market& m, double* o) {
  for (std::int32_t j = h + 1; j <= L; ++j)
    o[j] = std::max(m.high[j], m.close[j - 1]) - std::min(m.low[j], m.close[j - 1]);
}

void Atr(const Market& m, std::int32_t n, double* tr, double* o) {
  TrueRange(m, tr);
  Sma(tr, n, o);
}

// The first bar has no previous close and takes high - low. Later bars keep (n - 1) / n of the old
// value, chained from h, where Atr averages a fixed window.
void AtrNinja(const Market& m, std::int32_t n, double* o) {
  double v = o[h] = m.high[h] - m.low[h];
  for (std::int32_t j = h + 1; j <= L; ++j)
    o[j] = v = ((n - 1) * v + std::max(m.high[j], m.close[j - 1]) - std::min(m.low[j], m.close[j - 1])) / n;
}

// Credits just the larger of the two moves, and that one only if positive; equal moves give zero
// to both. Highs 10 to 12 with lows 8 to 7 give up 2 and down 1, so p = 2 and q = 0. Needs j >= 1.
inline void Moves(const Market& m, std::int32_t j, double& p, double& q) {
  const double up = m.high[j] - m.high[j - 1], down = m.low[j - 1] - m.low[j];
  p = up > down && up > 0 ? up : 0;
  q = down > up && down > 0 ? down : 0;
}

// Wilder lines; kind 0 DI-, 1 DMI.
void Wilder(const Market& m, std::int32_t n, double* tr, double* o, int kind, std::int32_t from = F) {
  TrueRange(m, tr);
  const double a = 1.0 / n, b = 1 - a;
  // Plain averages over the n bars ending at from are the seeds. Since Moves reads bar j - 1 and
  // the true range begins at h + 1, from must be at least h + n.
  double sp = 0, sm = 0, st = 0;
  for (std::int32_t j = from; j > from - n; --j) {
    double p, q;
    Moves(m, j, p, q);
    sp += p;
    sm += q;
    st += tr[j];
  }
  sp /= n, sm /= n, st /= n;
  for (std::int32_t k = from; k <= L; ++k) {
    if (k > from) {
      double p, q;
      Moves(m, k, p, q);
      sp = b * sp + a * p;
      sm = b * sm + a * q;
      st = a * tr[k] + b * st;
    }
    if (kind == 0) {
      o[k] = st > 0 ? sm * 100 / st : 0;
    } else {
      // Both lines are percentages of the smoothed true range, with 0 where that range is 0. Lines
      // of 30 and 10 give 20 * 100 / 40 = 50; the second guard covers bars where neither side
      // moved.
      const double pp = st > 0 ? sp * 100 / st : 0, pm = st > 0 ? sm * 100 / st : 0;
      o[k] = pp + pm > 0 ? std::fabs(pp - pm) * 100 / (pp + pm) : 0;
    }
  }
}

// Begins at h + n, the earliest start Wilder allows, so the final average has settled for a while
// by bar F. A period of 2n - 1 gives the factor 2 / 2n = 1/n, which is Wilder's smoothing written
// as an Ema.
void Adx(const Market& m, std::int32_t n, double* tr, double* dmi, double* o) {
  Wilder(m, n, tr, dmi, 1, h + n);
  Ema(dmi, 2 * n - 1, o, h + n);
}

// Divides each bar's move by that bar's own range and smooths afterwards, whereas Wilder smooths
// both first and then divides. d[h] is set to 0 because Ema seeds itself from it.
void DiMql4(const Market& m, std::int32_t n, double* tr, double* d, double* o, bool plusLine = false) {
  TrueRange(m, tr);
  d[h] = 0;
  for (std::int32_t i = h + 1; i <= L; ++i) {
    double p, q;
    Moves(m, i, p, q);
    d[i] = tr[i] > 0 ? (100 / tr[i]) * (plusLine ? p : q) : 0;
  }
  Ema(d, n, o);
}

// s1 and s2 are work space for both DiMql4 calls, so the lines themselves must land in s3 (minus)
// and s4 (plus). Only after the second call is s2 free to take the spread that the last Ema reads.
void AdxMql4(const Market& m, std::int32_t n, Vec& s1, Vec& s2, Vec& s3, Vec& s4, double* o) {
  DiMql4(m, n, s1.data(), s2.data(), s3.data(), false);
  DiMql4(m, n, s1.data(), s2.data(), s4.data(), true);
  for (std::int32_t i = h; i <= L; ++i) {
    const double s = s3[i] + s4[i];
    s2[i] = s > 0 ? std::fabs(s4[i] - s3[i]) * 100 / s : 0;
  }
  Ema(s2.data(), n, o);
}

// Sliding extreme that remembers where the current one sits and scans the window again only once
// that bar has dropped out. Bars before the first full window get the extreme so far, starting
// from worst, which must lose to real prices.
template <class Better>
void Extreme(const double* x, std::int32_t n, double* o, double worst) {
  Better better;
  double e = worst;
  for (std::int32_t j = h; j <= h + n - 2; ++j) o[j] = e = better(x[j], e) ? x[j] : e;
  // With -1 the test below fails at i = h + n - 1, which forces a scan of the first full window
  // and sets a real position.
  std::int32_t held = -1;
  for (std::int32_t i = h + n - 1; i <= L; ++i) {
    // True while the held bar is among the n bars ending at i. With n = 3 and held = 5 it is true
    // for i = 6 and 7; at i = 8 the window is 6 to 8 and must be scanned.
    if (i - n < held && held < i) {
      if (better(x[i], o[i - 1])) {
        o[i] = x[i];
        held = i;
      } else {
        o[i] = o[i - 1];
      }
      continue;
    }
    double best = x[i];
    // The scan runs from newest to oldest and replaces on strictly better values, so among equal
    // extremes the newest is held and the next scan comes later.
    std::int32_t at = i;
    for (std::int32_t k = i - 1; k > i - n; --k)
      if (better(x[k], best)) best = x[k], at = k;
    held = at;
    o[i] = best;
  }
}

// Starts from the largest finite double, which the first price replaces; Highest uses its negative
// for the same reason.
void Lowest(const double* x, std::int32_t n, double* o) { Extreme<std::less<double>>(x, n, o, 1.7976931348623157e308); }
void Highest(const double* x, std::int32_t n, double* o) {
  Extreme<std::greater<double>>(x, n, o, -1.7976931348623157e308);
}

// Where the close sits in the n-bar range: low 90, high 110 and close 105 give 75. A flat range
// gives 0. Filled from h on, because the averages laid over it may be seeded there.
void RawK(const Market& m, std::int32_t n, double* ll, double* hh, double* o) {
  Lowest(m.low.data(), n, ll);
  Highest(m.high.data(), n, hh);
  for (std::int32_t i = h; i <= L; ++i) {
    const double r = hh[i] - ll[i];
    o[i] = r > 0 ? (m.close[i] - ll[i]) / r * 100 : 0;
  }
}

// Sums three bars of range and of distance before dividing, so wide bars weigh more: ranges 10,
// 10, 30 with distances 10, 0, 0 give 20, where averaging the ratios would give 33.3. A flat range
// gives 100 here, not 0 as in RawK.
void SlowedK(const Market& m, std::int32_t n, double* ll, double* hh, double* o) {
  Lowest(m.low.data(), n, ll);
  Highest(m.high.data(), n, hh);
  for (std::int32_t i = F; i <= L; ++i) {
    double r = 0, c = 0;
    for (std::int32_t j = i; j >= i - 2; --j) r += hh[j] - ll[j], c += m.close[j] - ll[j];
    o[i] = r > 0 ? c / r * 100 : 100;
  }
}

// Running sum of volume scaled by body over range: open 10, close 11, high 12, low 8 and volume
// 2000 add 500. A bar without range adds nothing but still stores the sum.
void AccumDist(const Market& m, double* o) {
  double s = 0;
  for (std::int32_t i = h; i <= L; ++i) {
    const double r = m.high[i] - m.low[i];
    if (r > 0) s += (m.close[i] - m.open[i]) / r * m.volume[i];
    o[i] = s;
  }
}

void Chaikin(const Market& m, std::int32_t p, std::int32_t q, double* o) {
  const double a = 2.0 / (p + 1.0), c = 2.0 / (q + 1.0);
  double s = 0, e = 0, f = 0;
  for (std::int32_t i = h; i <= L; ++i) {
    const double r = m.high[i] - m.low[i];
    if (r > 0) s += (m.close[i] - m.open[i]) / r * m.volume[i];
    // Both averages are seeded with the first bar's sum, so the output starts at 0. Keeping the
    // running sum here spares a separate accumulation series.
    if (i == h) {
      e = f = s;
    } else {
      e = (1 - a) * e + a * s;
      f = (1 - c) * f + c * s;
    }
    o[i] = e - f;
  }
}

}  // namespace plain

// ---- Registration ----

using KernelCall = std::function<std::int32_t(const EvalFrame&, std::span<double>)>;
using PlainCall = std::function<void(Vec& out, Vec& s1, Vec& s2, Vec& s3, Vec& s4)>;

// Reports the time of one iteration per bar.
void SetTimePerBar(benchmark::State& state) {
  // The rate flag scales kBars by the iterations and divides by time; the invert flag turns that
  // into seconds per bar. An iteration of 2.5 ms comes out as 2.5e-9, or 2.5 ns.
  state.counters["ns_per_bar"] = benchmark::Counter(
      static_cast<double>(kBars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// With `reuse`, the work series come from one scratch kept across the calls, as
// an evaluation workspace keeps it.
void RunKernel(benchmark::State& state, const KernelCall& kernel, bool reuse = false) {
  std::atomic<std::int32_t> go{1}, stop{0};
  Vec out(kBars);
  KernelScratch scratch;
  // This untimed call lets the scratch grow to its working size before the allocation count
  // starts, so the first timed iteration sees it as the later ones do.
  if (reuse) {
    BuildRetErr error;
    kernel(EvalFrame(kFirst, kLast, kHistory, &go, &stop, error).WithScratch(&scratch), out);
  }
  std::int64_t allocations = 0;
  // Set up after the output vector and the warm-up call, so neither is counted. The callback holds
  // a reference to allocations, which is therefore declared first and outlives the rule.
  const platform::ScopedAllocationRule count([&allocations](std::int64_t, std::size_t) {
    ++allocations;
    return false;
  });
  for (auto _ : state) {
    BuildRetErr error;
    // Building the frame is part of the timed work. A null scratch leaves the kernel to obtain its
    // own work series, which is what the allocation counter shows.
    const EvalFrame frame = EvalFrame(kFirst, kLast, kHistory, &go, &stop, error).WithScratch(reuse ? &scratch : nullptr);
    // A return of 1 is taken as success; anything else marks the benchmark as failed in the
    // report.
    if (kernel(frame, out) != 1) state.SkipWithError("evaluation failed");
    // Makes the compiler treat the output as read, so it cannot drop the stores or the loop that
    // computes them.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetTimePerBar(state);
  state.counters["allocs_per_call"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void RunPlain(benchmark::State& state, const PlainCall& loop) {
  // Allocated once and not cleared between iterations, so a loop must write each element it later
  // reads.
  Vec out(kBars), s1(kBars), s2(kBars), s3(kBars), s4(kBars);
  for (auto _ : state) {
    loop(out, s1, s2, s3, s4);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetTimePerBar(state);
}

// Registers name/kernel and name/plain next to each other. The callables are captured by value
// because the benchmarks run long after this function has returned.
void Pair(const std::string& name, KernelCall kernel, PlainCall loop) {
  benchmark::RegisterBenchmark((name + "/kernel").c_str(), [kernel](benchmark::State& s) { RunKernel(s, kernel); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((name + "/plain").c_str(), [loop](benchmark::State& s) { RunPlain(s, loop); })
      ->Unit(benchmark::kMillisecond);
}

// A kernel with its work series taken from a reused scratch, as in an evaluation.
void Reused(const std::string& name, KernelCall kernel) {
  benchmark::RegisterBenchmark((name + "/scratch").c_str(), [kernel](benchmark::State& s) { RunKernel(s, kernel, true); })
      ->Unit(benchmark::kMillisecond);
}

int RegisterAll() {
  // Closures that use the whole market capture m by reference, which refers to the static object
  // and stays valid; capturing it by value would copy five million doubles. The others copy just
  // the pointers and n.
  const Market& m = TheMarket();
  const PriceBars b = m.Bars();
  const double* x = m.close.data();
  const std::int32_t n = kN;

  Pair("SMA", [=](auto& f, auto o) { return SMA(f, x, n, 0, o); },
       [=](Vec& o, Vec&, Vec&, Vec&, Vec&) { plain::Sma(x, n, o.data()); });
  Pair("EMA", [=](auto& f, auto o) { return EMA(f, x, n, 0, o); },
       [=](Vec& o, Vec&, Vec&, Vec&, Vec&) { plain::Ema(x, n, o.data()); });
  Pair("WMA", [=](auto& f, auto o) { return WMA(f, x, n, 0, o); },
       [=](Vec& o, Vec&, Vec&, Vec&, Vec&) { plain::Wma(x, n, o.data()); });
  Pair("TMA", [=](auto& f, auto o) { return TMA(f, x, n, 0, o); },
       [=](Vec& o, Vec& t, Vec&, Vec&, Vec&) {
         // Two averages of (14 + 2) / 2 = 8 bars. The first starts at F - 7 so that the second
         // finds eight filled values at F.
         const std::int32_t k = (n + 2) / 2;
         plain::Sma(x, k, t.data(), plain::F - k + 1);
         plain::Sma(t.data(), k, o.data());
       });
  Pair("MACD", [=](auto& f, auto o) { return MACD(f, x, 12, 26, 0, o); },
       [=](Vec& o, Vec&, Vec&, Vec&, Vec&) { plain::Macd(x, 12, 26, o.data()); });
  Pair("TRIX", [=](auto& f, auto o) { return TRIX(f, x, n, 0, o); },
       [=](Vec& o, Vec&, Vec&, Vec&, Vec&) { plain::Trix(x, n, o.data()); });
  Pair("Momentum", [=](auto& f, auto o) { return Momentum(f, x, n, 0, o); },
       [=](Vec& o, Vec&, Vec&, Vec&, Vec&) {
         for (std::int32_t i = plain::F; i <= plain::L; ++i) o[i] = x[i] - x[i - n];
       });
  Pair("ROC", [=](auto& f, auto o) { return ROC(f, x, n, 0, o); },
       [=](Vec& o, Vec&, Vec&, Vec&, Vec&) {
         // A base price of zero or less gives 0 rather than a division; 110 against 100 gives 10.
         for (std::int32_t i = plain::F; i <= plain::L; ++i) o[i] = x[i - n] > 0 ? (x[i] / x[i - n] - 1) * 100 : 0;
       });
  Pair("RSI", [=](auto& f, auto o) { return RSI(f, x, n, 0, o); },
       [=](Vec& o, Vec&, Vec&, Vec&, Vec&) { plain::Rsi(x, n, o.data()); });
  Pair("TrueRange", [=](auto& f, auto o) { return TrueRange(f, b, 0, o); },
       [&m](Vec& o, Vec&, Vec&, Vec&, Vec&) { plain::TrueRange(m, o.data()); });
  Pair("ATR", [=](auto& f, auto o) { return ATR(f, b, n, 0, o); },
       [&m, n](Vec& o, Vec& t, Vec&, Vec&, Vec&) { plain::Atr(m, n, t.data(), o.data()); });
  Pair("ATR_Ninja", [=](auto& f, auto o) { return ATR_Ninja(f, b, n, 0, o); },
       [&m, n](Vec& o, Vec&, Vec&, Vec&, Vec&) { plain::AtrNinja(m, n, o.data()); });
  Pair("DI", [=](auto& f, auto o) { return DI(f, b, Direction::kMinus, n, 0, o); },
       [&m, n](Vec& o, Vec& t, Vec&, Vec&, Vec&) { plain::Wilder(m, n, t.data(), o.data(), 0); });
  Pair("DMI", [=](auto& f, auto o) { return DMI(f, b, n, 0, o); },
       [&m, n](Vec& o, Vec& t, Vec&, Vec&, Vec&) { plain::Wilder(m, n, t.data(), o.data(), 1); });
  Pair("ADX", [=](auto& f, auto o) { return ADX(f, b, n, 0, o); },
       [&m, n](Vec& o, Vec& t, Vec& d, Vec&, Vec&) { plain::Adx(m, n, t.data(), d.data(), o.data()); });
  Pair("DI_MQL4", [=](auto& f, auto o) { return DI_MQL4(f, b, Direction::kMinus, n, 0, o); },
       [&m, n](Vec& o, Vec& t, Vec& d, Vec&, Vec&) { plain::DiMql4(m, n, t.data(), d.data(), o.data()); });
  Pair("ADX_MQL4", [=](auto& f, auto o) { return ADX_MQL4(f, b, n, 0, o); },
       [&m, n](Vec& o, Vec& s1, Vec& s2, Vec& s3, Vec& s4) { plain::AdxMql4(m, n, s1, s2, s3, s4, o.data()); });
  Pair("Lowest", [=](auto& f, auto o) { return Lowest(f, x, n, 0, o); },
       [=](Vec& o, Vec&, Vec&, Vec&, Vec&) { plain::Lowest(x, n, o.data()); });
  Pair("Highest", [=](auto& f, auto o) { return Highest(f, x, n, 0, o); },
       [=](Vec& o, Vec&, Vec&, Vec&, Vec&) { plain::Highest(x, n, o.data()); });
  // Same kernel call as in the pair above, so the gap between the kernel and scratch rows is the
  // cost of getting fresh work series.
  Reused("Lowest", [=](auto& f, auto o) { return Lowest(f, x, n, 0, o); });
  Reused("Highest", [=](auto& f, auto o) { return Highest(f, x, n, 0, o); });
  Pair("FastK", [=](auto& f, auto o) { return FastK(f, b, n, 0, o); },
       [&m, n](Vec& o, Vec& ll, Vec& hh, Vec&, Vec&) { plain::RawK(m, n, ll.data(), hh.data(), o.data()); });
  Pair("FastD", [=](auto& f, auto o) { return FastD(f, b, n, 0, o); },
       [&m, n](Vec& o, Vec& ll, Vec& hh, Vec& k, Vec&) {
         plain::RawK(m, n, ll.data(), hh.data(), k.data());
         plain::Ema(k.data(), 3, o.data());
       });
  Pair("SlowD", [=](auto& f, auto o) { return SlowD(f, b, n, 0, o); },
       [&m, n](Vec& o, Vec& ll, Vec& hh, Vec& k, Vec& d) {
         plain::RawK(m, n, ll.data(), hh.data(), k.data());
         plain::Ema(k.data(), 3, d.data());
         plain::Ema(d.data(), 5, o.data());
       });
  Reused("FastK", [=](auto& f, auto o) { return FastK(f, b, n, 0, o); });
  Reused("FastD", [=](auto& f, auto o) { return FastD(f, b, n, 0, o); });
  Reused("SlowD", [=](auto& f, auto o) { return SlowD(f, b, n, 0, o); });
  Pair("FastD_MQL4", [=](auto& f, auto o) { return FastD_MQL4(f, b, n, 0, o); },
       [&m, n](Vec& o, Vec& ll, Vec& hh, Vec&, Vec&) { plain::SlowedK(m, n, ll.data(), hh.data(), o.data()); });
  Pair("SlowD_MQL4", [=](auto& f, auto o) { return SlowD_MQL4(f, b, n, 0, o); },
       [&m, n](Vec& o, Vec& ll, Vec& hh, Vec& k, Vec&) {
         plain::SlowedK(m, n, ll.data(), hh.data(), k.data());
         // SlowedK fills its output from F on, so this average must be seeded at F; the default
         // start h would read unfilled bars.
         plain::Ema(k.data(), 3, o.data(), plain::F);
       });
  Pair("FastD_AFL", [=](auto& f, auto o) { return FastD_AFL(f, b, n, 0, o); },
       [&m, n](Vec& o, Vec& ll, Vec& hh, Vec& k, Vec&) {
         plain::RawK(m, n, ll.data(), hh.data(), k.data());
         plain::Sma(k.data(), 3, o.data());
       });
  Pair("SlowD_AFL", [=](auto& f, auto o) { return SlowD_AFL(f, b, n, 0, o); },
       [&m, n](Vec& o, Vec& ll, Vec& hh, Vec& k, Vec& d) {
         plain::RawK(m, n, ll.data(), hh.data(), k.data());
         // Starts two bars early, because the second three-bar average reads back to F - 2.
         plain::Sma(k.data(), 3, d.data(), plain::F - 2);
         plain::Sma(d.data(), 3, o.data());
       });
  Pair("AccumDist", [=](auto& f, auto o) { return AccumDist(f, b, FlowWeight::kOpenClose, 0, o); },
       [&m](Vec& o, Vec&, Vec&, Vec&, Vec&) { plain::AccumDist(m, o.data()); });
  Pair("Chaikin", [=](auto& f, auto o) { return Chaikin(f, b, FlowWeight::kOpenClose, 1.0, 3, 10, 0, o); },
       [&m](Vec& o, Vec&, Vec&, Vec&, Vec&) { plain::Chaikin(m, 3, 10, o.data()); });
  return 0;
}

// The variable exists for its initializer, which registers the benchmarks before main starts. It
// precedes registeredNodes in the same file, so these are registered first.
const int registered = RegisterAll();

// ---- The node, price, time, band, adaptive and pattern kernels ----

// Five-minute bars, 80 a day.
const std::vector<platform::DateTime>& TheStamps() {
  static const std::vector<platform::DateTime> stamps = [] {
    std::vector<platform::DateTime> s;
    s.reserve(kBars);
    // i / 80 is an integer division that counts whole days. Bar 0 is stamped 570 minutes after
    // midnight, 09:30, bar 79 at 965 minutes, 16:05, and bar 80 at 09:30 on the next day.
    for (std::int32_t i = 0; i < kBars; ++i) s.emplace_back(40000.0 + i / 80 + (570.0 + 5.0 * (i % 80)) / 1440.0);
    return s;
  }();
  return stamps;
}

// Truth series for the logical nodes: the bar closed above its open, the close
// rose from the bar before. And the close and open rounded to a tick of 0.25,
// where bars with the two equal are common.
struct Truths {
  Vec up, rising, closeTicks, openTicks;
};

const Truths& TheTruths() {
  static const Truths truths = [] {
    const Market& m = TheMarket();
    Truths t{Vec(kBars), Vec(kBars), Vec(kBars), Vec(kBars)};
    for (std::int32_t i = 0; i < kBars; ++i) {
      t.up[i] = m.close[i] > m.open[i] ? 1.0 : 0.0;
      // The i > 0 test comes first so that bar 0 never reads index -1; it counts as not rising.
      t.rising[i] = i > 0 && m.close[i] > m.close[i - 1] ? 1.0 : 0.0;
      // Scaling by 4, rounding and scaling back lands on quarters: 100.13 becomes 400.52, then
      // 401, then 100.25.
      t.closeTicks[i] = std::round(m.close[i] * 4.0) / 4.0;
      t.openTicks[i] = std::round(m.open[i] * 4.0) / 4.0;
    }
    return t;
  }();
  return truths;
}

void Alone(const std::string& name, KernelCall kernel) {
  benchmark::RegisterBenchmark(name.c_str(), [kernel](benchmark::State& s) { RunKernel(s, kernel); })
      ->Unit(benchmark::kMillisecond);
}

// The same kernel once more with its work series taken from a reused scratch.
void AloneAndReused(const std::string& name, KernelCall kernel) {
  Alone(name, kernel);
  benchmark::RegisterBenchmark((name + "/scratch").c_str(), [kernel](benchmark::State& s) { RunKernel(s, kernel, true); })
      ->Unit(benchmark::kMillisecond);
}

int RegisterNodeKernels() {
  const Market& m = TheMarket();
  const PriceBars b = m.Bars();
  const double* x = m.close.data();
  const double* y = m.open.data();
  const platform::DateTime* stamps = TheStamps().data();

  const double* up = TheTruths().up.data();
  const double* rising = TheTruths().rising.data();
  using plain::F, plain::L;

  Pair("And", [=](auto& f, auto o) { return And(f, up, rising, o); },
       [=](Vec& o, Vec&, Vec&, Vec&, Vec&) {
         for (std::int32_t i = F; i <= L; ++i) o[i] = TruthInteger(up[i]) != 0 && TruthInteger(rising[i]) != 0;
       });
  Pair("GreaterThan", [=](auto& f, auto o) { return Compare(f, Comparison::kGreaterThan, x, y, o); },
       [=](Vec& o, Vec&, Vec&, Vec&, Vec&) {
         for (std::int32_t i = F; i <= L; ++i) o[i] = x[i] > y[i] ? 1.0 : 0.0;
       });
  // The plain loop follows the definition: above now, and below at the last
  // earlier bar where the two differ.
  const auto crossesAbove = [](const std::string& name, const double* p, const double* q) {
    Pair(name, [=](auto& f, auto o) { return Crosses(f, Crossing::kAbove, p, q, o); },
         [=](Vec& o, Vec&, Vec&, Vec&, Vec&) {
           for (std::int32_t i = F; i <= L; ++i) {
             // Steps back over equal bars, so differences of -1, 0, 0, +1 stop at j = 3 and count
             // as a cross. The bound j < F keeps i - j from going below 0 even at i = F.
             std::int32_t j = 1;
             while (j < F && p[i - j] == q[i - j]) ++j;
             o[i] = p[i] > q[i] && q[i - j] > p[i - j] ? 1.0 : 0.0;
           }
         });
  };
  crossesAbove("CrossesAbove", x, y);
  // Rounded prices are often equal, which makes the backward search take several steps; on the raw
  // prices above it nearly always stops at once.
  crossesAbove("CrossesAbove_ticks", TheTruths().closeTicks.data(), TheTruths().openTicks.data());
  Pair("Close[N]", [=](auto& f, auto o) { return BarSeriesAgo(f, b, BarField::kClose, 5, o); },
       [=](Vec& o, Vec&, Vec&, Vec&, Vec&) {
         // Starts at bar 5, the first with a bar five back, rather than at F.
         for (std::int32_t i = 5; i <= L; ++i) o[i] = x[i - 5];
       });
  Pair("Minus", [=](auto& f, auto o) { return Minus(f, x, y, o); },
       [=](Vec& o, Vec&, Vec&, Vec&, Vec&) {
         for (std::int32_t i = F; i <= L; ++i) o[i] = x[i] - y[i];
       });
  Alone("TimeOfDay", [=](auto& f, auto o) { return TimeOfDay(f, stamps, o); });
  Alone("DayOfWeek", [=](auto& f, auto o) { return DayOfWeek(f, stamps, o); });
  Alone("DayHigh", [=](auto& f, auto o) { return DayPrice(f, DayValue::kHigh, stamps, 0, b, o); });
  // Two lengths show how cost grows with the window. The closures copy n, as the loop variable is
  // gone by the time they run.
  for (const std::int32_t n : {14, 50}) {
    const std::string len = "/" + std::to_string(n);
    Pair("StdDev" + len, [=](auto& f, auto o) { return StdDev(f, x, n, 0, o); },
         [=](Vec& o, Vec& mean, Vec&, Vec&, Vec&) {
           plain::Sma(x, n, mean.data());
           for (std::int32_t k = plain::F; k <= plain::L; ++k) {
             double squares = 0.0;
             // Sums the whole window for each bar, so the work grows with n, and divides by n, not
             // n - 1: values 2, 4, 6 have mean 4, squares 8 and a result of 1.63.
             for (std::int32_t t = 0; t < n; ++t) squares += (x[k - t] - mean[k]) * (x[k - t] - mean[k]);
             o[k] = std::sqrt(squares / n);
           }
         });
    Alone("Bollinger" + len, [=](auto& f, auto o) { return Bollinger(f, x, n, 2.0, 0, o); });
    AloneAndReused("CCI" + len, [=](auto& f, auto o) { return CCI(f, b, n, 0, o); });
    Alone("Ulcer" + len, [=](auto& f, auto o) { return UlcerIndex(f, x, n, 0, o); });
    AloneAndReused("AdaptVMA" + len, [=](auto& f, auto o) { return AdaptVMA(f, x, n, 2 * n, 0.5, 0, o); });
  }
  AloneAndReused("Keltner", [=](auto& f, auto o) { return Keltner(f, b, x, 14, 1.5, 0, o); });
  Alone("ZeroLagTrend", [=](auto& f, auto o) { return ZeroLagTrend(f, x, 14, 0, o); });
  AloneAndReused("AdaptZLT", [=](auto& f, auto o) { return AdaptZLT(f, x, 14, 28, 0.5, 0, o); });
  AloneAndReused("InvFisherRSI", [=](auto& f, auto o) { return InvFisherRSI(f, x, 14, 0, o); });
  AloneAndReused("InvFisherCycle", [=](auto& f, auto o) { return InvFisherCycle(f, x, 14, 0, o); });
  AloneAndReused("AdaptInvFisherRSI", [=](auto& f, auto o) { return AdaptInvFisherRSI(f, x, 14, 28, 0.5, 0, o); });
  AloneAndReused("AdaptInvFisherCycle", [=](auto& f, auto o) { return AdaptInvFisherCycle(f, x, 14, 28, 0.5, 0, o); });
  // The kernels whose work series the pairs above allocate per call, with the
  // series reused as evaluations run them.
  AloneAndReused("ATR/14", [=](auto& f, auto o) { return ATR(f, b, 14, 0, o); });
  AloneAndReused("TMA/14", [=](auto& f, auto o) { return TMA(f, x, 14, 0, o); });
  // The running averages over prices on a tick grid, as markets quote them: how
  // often a step has to wait on its division depends on the prices.
  const double* ticks = TheTruths().closeTicks.data();
  Alone("SMA/ticks", [=](auto& f, auto o) { return SMA(f, ticks, 14, 0, o); });
  Alone("TMA/ticks", [=](auto& f, auto o) { return TMA(f, ticks, 14, 0, o); });
  // Long scaling windows, as random strategies often draw them.
  AloneAndReused("InvFisherCycle/50", [=](auto& f, auto o) { return InvFisherCycle(f, x, 50, 0, o); });
  AloneAndReused("AdaptInvFisherCycle/50",
                 [=](auto& f, auto o) { return AdaptInvFisherCycle(f, x, 50, 100, 0.5, 0, o); });
  Alone("ConsecBarsUp", [=](auto& f, auto o) { return ConsecBars(f, x, BarMove::kUp, 0, o); });
  Alone("CongestionCount", [=](auto& f, auto o) { return CongestionCount(f, b, 0, o); });
  AloneAndReused("RocketRSI", [=](auto& f, auto o) { return RocketRSI(f, x, 10, 8, 0, o); });
  Alone("TypicalPrice", [=](auto& f, auto o) { return TypicalPrice(f, b, 0, o); });
  Alone("PivotSupport", [=](auto& f, auto o) { return Pivot(f, b, PivotSide::kSupport, 2, 0, o); });
  return 0;
}

const int registeredNodes = RegisterNodeKernels();

}  // namespace
