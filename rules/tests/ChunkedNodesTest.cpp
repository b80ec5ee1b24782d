// The nodes whose bars run in chunks of vector code give, at every bar, the value
// of their definition taken bar by bar: across chunk and block edges, on the
// values where a vector shortcut could part from it (NaN, infinities, signed
// zeros, the edges of the truth integers), and writing nothing after the last bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "rules/ArithmeticNodes.h"
#include "rules/LogicNodes.h"
#include "rules/MomentumOscillators.h"
#include "rules/PivotPoints.h"
#include "rules/PriceNodes.h"
#include "rules/RangeIndicators.h"
#include "rules/tests/IndicatorTestSupport.h"

namespace {

using namespace indicators;
using indicator_test::EvalRun;
using indicator_test::kUnwritten;
using Vec = std::vector<double>;

constexpr std::int32_t kCount = 2100;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Values around the truth edges, with the special ones at every seventh bar and
// the two series equal at every eleventh.
struct Inputs {
  Vec a, b;
};

const Inputs& TheInputs() {
  static const Inputs inputs = [] {
    const double special[] = {kNaN, kInf, -kInf, -0.0, 0.0, 1.0, -1.0, 2.0, std::nextafter(1.0, 0.0),
                              std::nextafter(2.0, 0.0), 2147483647.9, 2147483648.0, -2147483648.9, -2147483649.0};
    std::uint32_t state = 11;
    const auto next = [&state] {
      state = state * 1664525u + 1013904223u;
      return static_cast<double>(state >> 8) / 16777216.0 * 6.0 - 3.0;
    };
    Inputs in{Vec(kCount), Vec(kCount)};
    std::size_t s = 0;
    for (std::int32_t i = 0; i < kCount; ++i) {
      in.a[i] = i % 7 == 0 ? special[s++ % std::size(special)] : next();
      in.b[i] = i % 11 == 0 ? in.a[i] : i % 13 == 0 ? special[(s + 5) % std::size(special)] : next();
    }
    return in;
  }();
  return inputs;
}

using Node = std::function<std::int32_t(const EvalFrame&, const double*, const double*, std::span<double>)>;

struct Case {
  std::string name;
  Node node;
  std::function<double(const double*, const double*, std::int32_t)> value;  // the definition at bar i
  std::function<std::int32_t(std::int32_t first)> from;                    // the first bar written
};

double Truth(bool value) { return value ? 1.0 : 0.0; }
bool Nonzero(double x) { return TruthInteger(x) != 0; }
double Before0(const double* x, std::int32_t i) { return i >= 0 ? x[i] : 0.0; }

std::vector<Case> Cases() {
  const auto atFirst = [](std::int32_t first) { return first; };
  const auto comparing = [](Comparison c) {
    return [c](auto& f, auto a, auto b, auto o) { return Compare(f, c, a, b, o); };
  };
  const auto onBars = [](std::int32_t n) {
    return [n](auto& f, auto a, auto, auto o) {
      const PriceBars bars{nullptr, nullptr, nullptr, a, nullptr};
      return n == 0 ? BarSeries(f, bars, BarField::kClose, o) : BarSeriesAgo(f, bars, BarField::kClose, n, o);
    };
  };
  // The bar nodes read a as the high and b as the low and the close.
  const auto barsOf = [](const double* a, const double* b) { return PriceBars{nullptr, a, b, b, nullptr}; };
  const auto pivot = [barsOf](PivotSide side, std::int32_t level) {
    return [=](auto& f, auto a, auto b, auto o) { return Pivot(f, barsOf(a, b), side, level, 0, o); };
  };
  using P = const double*;
  // The pivot levels of the bar before, by their formulas.
  const auto pivotBefore = [](bool support, std::int32_t level) {
    return [=](P a, P b, auto i) {
      const double h = Before0(a, i - 1), l = Before0(b, i - 1), c = Before0(b, i - 1);
      const double p = (h + l + c) / 3.0;
      if (level == 1) return support ? 2.0 * p - h : 2.0 * p - l;
      if (level == 2) return support ? p - (h - l) : (p + h) - l;
      return support ? p - 2.0 * (h - l) : 2.0 * (h - l) + p;
    };
  };
  std::vector<Case> pivots;
  for (const bool support : {true, false})
    for (const std::int32_t level : {1, 2, 3})
      pivots.push_back({std::string(support ? "Pivot Support " : "Pivot Resistance ") + std::to_string(level),
                        pivot(support ? PivotSide::kSupport : PivotSide::kResistance, level),
                        pivotBefore(support, level), atFirst});
  std::vector<Case> cases = {
      {"Typical Price", [barsOf](auto& f, auto a, auto b, auto o) { return TypicalPrice(f, barsOf(a, b), 0, o); },
       [](P a, P b, auto i) { return (b[i] + a[i] + b[i]) / 3.0; }, atFirst},
      // The history starts at bar 0 in these frames: the first range is of bar 1.
      {"True Range", [barsOf](auto& f, auto a, auto b, auto o) { return TrueRange(f, barsOf(a, b), 0, o); },
       [](P a, P b, auto i) { return std::max(a[i], b[i - 1]) - std::min(b[i], b[i - 1]); },
       [](auto) { return 1; }},
  };
  cases.insert(cases.end(), pivots.begin(), pivots.end());
  std::vector<Case> nodes = {
      {"And", And, [](P a, P b, auto i) { return Truth(Nonzero(a[i]) && Nonzero(b[i])); }, atFirst},
      {"Or", Or, [](P a, P b, auto i) { return Truth(Nonzero(a[i]) || Nonzero(b[i])); }, atFirst},
      {"Not", [](auto& f, auto a, auto, auto o) { return Not(f, a, o); },
       [](P a, P, auto i) { return Truth(TruthInteger(a[i]) != 1); }, atFirst},
      {"Equals", comparing(Comparison::kEquals), [](P a, P b, auto i) { return Truth(a[i] == b[i]); }, atFirst},
      {"Not Equals", comparing(Comparison::kNotEquals), [](P a, P b, auto i) { return Truth(a[i] != b[i]); },
       atFirst},
      {"Greater Than", comparing(Comparison::kGreaterThan), [](P a, P b, auto i) { return Truth(a[i] > b[i]); },
       atFirst},
      {"Less Than", comparing(Comparison::kLessThan), [](P a, P b, auto i) { return Truth(a[i] < b[i]); }, atFirst},
      {"Greater Than/Equals", comparing(Comparison::kGreaterEquals),
       [](P a, P b, auto i) { return Truth(a[i] >= b[i]); }, atFirst},
      {"Less Than/Equals", comparing(Comparison::kLessEquals), [](P a, P b, auto i) { return Truth(a[i] <= b[i]); },
       atFirst},
      {"Minus", Minus, [](P a, P b, auto i) { return a[i] - b[i]; }, atFirst},
      {"AddPrices", AddPrices, [](P a, P b, auto i) { return a[i] + b[i]; }, atFirst},
      {"Multiply", Multiply, [](P a, P b, auto i) { return a[i] * b[i]; }, atFirst},
      {"Absolute Value", [](auto& f, auto a, auto, auto o) { return AbsValue(f, a, o); },
       [](P a, P, auto i) { return std::fabs(a[i]); }, atFirst},
      {"Ticks", Ticks, [](P a, P b, auto i) { return a[i] + b[i]; }, [](auto) { return 0; }},
      {"Close", onBars(0), [](P a, P, auto i) { return a[i]; }, [](auto) { return 0; }},
      {"Close[5]", onBars(5), [](P a, P, auto i) { return a[i - 5]; }, [](auto) { return 5; }},
      {"Momentum 3", [](auto& f, auto a, auto, auto o) { return Momentum(f, a, 3, 0, o); },
       [](P a, P, auto i) { return Before0(a, i) - Before0(a, i - 3); }, atFirst},
  };
  nodes.insert(nodes.end(), cases.begin(), cases.end());
  return nodes;
}

TEST(ChunkedNodes, EveryBarIsItsDefinitionAcrossChunkAndBlockEdges) {
  const Inputs& in = TheInputs();
  const struct {
    std::int32_t first, last;
  } frames[] = {{1, 1}, {1, 16}, {2, 17}, {3, 1030}, {17, kCount - 1}, {1024, 2047}, {kCount - 5, kCount - 2}};
  for (const Case& c : Cases()) {
    for (const auto& f : frames) {
      Vec out = indicator_test::Output(kCount);
      EvalRun run;
      ASSERT_EQ(c.node(run.Frame(f.first, f.last, f.first), in.a.data(), in.b.data(), out), 1) << c.name;
      const std::int32_t from = c.from(f.first);
      for (std::int32_t i = 0; i < kCount; ++i) {
        // The "[N]" nodes zero elements 0 to N - 1 even past the last bar.
        const double expected = i < from ? 0.0 : i > f.last ? kUnwritten : c.value(in.a.data(), in.b.data(), i);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(out[i]), std::bit_cast<std::uint64_t>(expected))
            << c.name << ", bars " << f.first << ".." << f.last << ", element " << i << ": " << out[i] << " instead of "
            << expected;
      }
    }
  }
}

// A bar after a run of equal bars is decided by the run's search, here with the
// bar at the start or end of a chunk, of a block, and in the short chunk at the end.
TEST(ChunkedNodes, CrossingAfterEqualBarsOnChunkAndBlockEdges) {
  // From first bar 5, chunks start at bars 5 + 16k, blocks at 5, 1029 and 2053,
  // whose last 15 bars (2085..2099) make no whole chunk.
  constexpr std::int32_t kFirst = 5;
  for (const std::int32_t bar : {20, 21, 36, 37, 1028, 1029, 2053, 2085, 2099}) {
    // Below, then equal for two bars, then above at `bar`.
    Vec a(kCount, 0.0), b(kCount, 1.0);
    a[bar - 2] = a[bar - 1] = 1.0;
    a[bar] = 2.0;
    Vec above = indicator_test::Output(kCount), below = indicator_test::Output(kCount);
    EvalRun run;
    ASSERT_EQ(Crosses(run.Frame(kFirst, kCount - 1, kFirst), Crossing::kAbove, a.data(), b.data(), above), 1);
    ASSERT_EQ(Crosses(run.Frame(kFirst, kCount - 1, kFirst), Crossing::kBelow, b.data(), a.data(), below), 1);
    for (std::int32_t i = 0; i < kCount; ++i) {
      ASSERT_EQ(above[i], i == bar ? 1.0 : 0.0) << "crossing at " << bar << ", bar " << i;
      ASSERT_EQ(below[i], above[i]) << "crossing at " << bar << ", bar " << i;
    }
  }
}

}  // namespace
