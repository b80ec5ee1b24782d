#include "eval/CurveCorrelation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "eval/EvalWorkspace.h"
#include "results/GPResults.h"
#include "rules/LanePairs.h"

namespace {

using platform::DateTime;

constexpr double kHalfSecond = DateTime::kHalfSecond;

// Two doubles handled by one instruction, each lane as a plain double.
using Lanes = indicators::LanePair;

// CurveCorrelation over the points from `lo` to `hi`, every one of which
// lies in the span with `kAllCount`.
template <bool kAllCount>
double CurveCorrelation(const DateValue* lo, const DateValue* hi, double from, double to, bool logWhenPositive,
                        GPArrayF<double>& logs) {
  auto counts = [&](const DateValue& pt) {
    return kAllCount || (pt.date.GetStatus() == DateTime::Valid && pt.date.Value() > from && pt.date.Value() < to);
  };
  // The logarithms are kept in `logs` where it has room, so each is taken once.
  const bool keepLogs = logWhenPositive && FitCount(logs, static_cast<std::int32_t>(hi - lo));
  bool allPositive = true;
  std::int32_t k = 0;
  double sx = 0.0, sy = 0.0;
  for (const DateValue* pt = lo; pt != hi; ++pt) {
    if (!counts(*pt)) continue;
    allPositive &= pt->value > 0.0f;
    sx += pt->date.Value();
    sy += pt->value;
    if (keepLogs) logs.items[k] = std::log10(static_cast<double>(pt->value));
    ++k;
  }
  if (k == 0) return 0.0;
  const bool useLog = logWhenPositive && allPositive;
  // The value of the j-th point counted, or its logarithm.
  auto yOf = [&](const DateValue& pt, std::int32_t j) -> double {
    return !useLog ? pt.value : keepLogs ? logs.items[j] : std::log10(static_cast<double>(pt.value));
  };
  std::int32_t j = 0;
  if (useLog) {
    sy = 0.0;
    for (const DateValue* pt = lo; pt != hi; ++pt)
      if (counts(*pt)) sy += yOf(*pt, j++);
  }
  const double mx = sx / k, my = sy / k;
  double sxy = 0.0, sxx = 0.0, syy = 0.0;
  j = 0;
  for (const DateValue* pt = lo; pt != hi; ++pt) {
    if (!counts(*pt)) continue;
    const double dx = pt->date.Value() - mx, dy = yOf(*pt, j++) - my;
    sxy += dx * dy;
    sxx += dx * dx;
    syy += dy * dy;
  }
  return sxx * syy > 0.0 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

// The stretch of points in order (valid and by date) whose date lies in (from, to), found by binary search.
void StretchOf(const GPArray<DateValue>& points, double from, double to, const DateValue*& lo, const DateValue*& hi) {
  lo = points.items;
  hi = points.items + points.count;
  lo = std::partition_point(lo, hi, [&](const DateValue& pt) { return !(pt.date.Value() > from); });
  hi = std::partition_point(lo, hi, [&](const DateValue& pt) { return pt.date.Value() < to; });
}

double FromSums(std::int32_t count, double sxy, double sxx, double syy) {
  return count == 0 ? 0.0 : sxx * syy > 0.0 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

// A stretch of points from `lo` to `hi` (valid and in date order).
struct Sweep {
  const DateValue* lo;
  const DateValue* hi;
};

// A few items sorted in place, each moved back past the ones it comes before.
template <class T, class Less>
void SortFew(T* items, std::int32_t count, Less less) {
  for (std::int32_t i = 1; i < count; ++i)
    for (std::int32_t j = i; j > 0 && less(items[j], items[j - 1]); --j) std::swap(items[j], items[j - 1]);
}

// A span's sums are the lanes of one register, its values' in lane 0 and its
// dates' in lane 1: a point is read once and added to each span's as it is.
static_assert(std::is_standard_layout_v<DateValue> && std::is_standard_layout_v<platform::DateTime> &&
                  offsetof(DateValue, value) == 0 && offsetof(DateValue, date) == 8 &&
                  sizeof(platform::DateTime) == 16,
              "a point's value lies in its first 4 bytes and its date's days in bytes 8 to 15");
[[gnu::always_inline]] inline Lanes PointOf(const DateValue& pt) {
#if defined(__SSE2__)
  // One read of the point's first 16 bytes: the value's float widened in the low lane.
  Lanes both = _mm_loadu_pd(reinterpret_cast<const double*>(&pt));
  both[0] = static_cast<double>(_mm_castpd_ps(both)[0]);
  return both;
#else
  return Lanes{static_cast<double>(pt.value), pt.date.Value()};
#endif
}

// Lane 1 of `v` in both lanes, its lanes the other way round, and lane 0 in
// both, each copied without changing `v`.
[[gnu::always_inline]] inline Lanes HighInBoth(Lanes v) {
#if defined(__SSE2__)
  return Lanes(_mm_shuffle_epi32(__m128i(v), 0xee));
#else
  return Lanes{v[1], v[1]};
#endif
}
[[gnu::always_inline]] inline Lanes Swapped(Lanes v) {
#if defined(__SSE2__)
  return Lanes(_mm_shuffle_epi32(__m128i(v), 0x4e));
#else
  return Lanes{v[1], v[0]};
#endif
}
[[gnu::always_inline]] inline Lanes LowInBoth(Lanes v) {
#if defined(__SSE2__)
  return _mm_unpacklo_pd(v, v);
#else
  return Lanes{v[0], v[0]};
#endif
}

// The outer span's sums alone over the points from `p` to `q`.
[[gnu::always_inline]] inline void AddOuter(const DateValue* p, const DateValue* q, Lanes& outer) {
#pragma GCC unroll 16
  for (; p != q; ++p) outer += PointOf(*p);
}

// Both spans' sums over the points from `p` to `q`.
[[gnu::always_inline]] inline void AddBoth(const DateValue* p, const DateValue* q, Lanes& outer, Lanes& inner) {
#pragma GCC unroll 16
  for (; p != q; ++p) {
    const Lanes pt = PointOf(*p);
    outer += pt;
    inner += pt;
  }
}

// The outer span's deviations alone over the points from `p` to `q`, in lane
// 0. A point's deviations {dy, dx} squared hold its terms of syy and sxx, and
// times themselves turned round dx * dy.
[[gnu::always_inline]] inline void DeviateOuter(const DateValue* p, const DateValue* q, double mx, double my,
                                                Lanes& sxy, Lanes& sxx, Lanes& syy) {
  const Lanes means = {my, mx};
  Lanes xy = {sxy[0], sxy[0]}, squares = {syy[0], sxx[0]};
  for (; p != q; ++p) {
    const Lanes d = PointOf(*p) - means;
    xy += d * Swapped(d);
    squares += d * d;
  }
  sxy[0] = xy[0];
  sxx[0] = squares[1];
  syy[0] = squares[0];
}

// Both spans' deviations over the points from `p` to `q`, from their means in `mx` and `my`.
[[gnu::always_inline]] inline void DeviateBoth(const DateValue* p, const DateValue* q, Lanes mx, Lanes my, Lanes& sxy,
                                               Lanes& sxx, Lanes& syy) {
#pragma GCC unroll 16
  for (; p != q; ++p) {
    const Lanes pt = PointOf(*p);
    const Lanes dx = HighInBoth(pt) - mx, dy = LowInBoth(pt) - my;
    sxy += dx * dy;
    sxx += dx * dx;
    syy += dy * dy;
  }
}

// The correlations of an outer stretch and of inner stretches that lie in it
// one after another, in one sweep over the outer one: each point is added to
// the outer span's sums and to those of the inner span it lies in, each sum
// in the order of its span's points from 0, as each span's own sweep adds them.
void CorrelateNested(Sweep outer, const Sweep* inner, std::int32_t count, double& outerOut, double* innerOut) {
  Lanes outerSums = {0.0, 0.0};
  Lanes innerSums[EvalWorkspace::kCorrelationsAhead];
  const DateValue* p = outer.lo;
  for (std::int32_t j = 0; j < count; ++j) {
    AddOuter(p, inner[j].lo, outerSums);
    if (inner[j].lo == outer.lo) {
      // An inner span that starts where the outer one does has the outer sums where it ends.
      AddOuter(inner[j].lo, inner[j].hi, outerSums);
      innerSums[j] = outerSums;
    } else {
      Lanes sums = {0.0, 0.0};
      AddBoth(inner[j].lo, inner[j].hi, outerSums, sums);
      innerSums[j] = sums;
    }
    p = inner[j].hi;
  }
  AddOuter(p, outer.hi, outerSums);
  const std::int32_t na = static_cast<std::int32_t>(outer.hi - outer.lo);
  const double amx = na > 0 ? outerSums[1] / na : 0.0, amy = na > 0 ? outerSums[0] / na : 0.0;
  Lanes sxy = {0.0, 0.0}, sxx = {0.0, 0.0}, syy = {0.0, 0.0};
  p = outer.lo;
  for (std::int32_t j = 0; j < count; ++j) {
    DeviateOuter(p, inner[j].lo, amx, amy, sxy, sxx, syy);
    const std::int32_t nb = static_cast<std::int32_t>(inner[j].hi - inner[j].lo);
    const Lanes mx = {amx, innerSums[j][1] / nb}, my = {amy, innerSums[j][0] / nb};
    sxy[1] = sxx[1] = syy[1] = 0.0;
    DeviateBoth(inner[j].lo, inner[j].hi, mx, my, sxy, sxx, syy);
    innerOut[j] = FromSums(nb, sxy[1], sxx[1], syy[1]);
    p = inner[j].hi;
  }
  DeviateOuter(p, outer.hi, amx, amy, sxy, sxx, syy);
  outerOut = FromSums(na, sxy[0], sxx[0], syy[0]);
}

}  // namespace

double CurveCorrelation(const GPArray<DateValue>& points, double from, double to, bool inOrder, bool logWhenPositive,
                        GPArrayF<double>& logs) {
  if (!inOrder) return CurveCorrelation<false>(points.items, points.items + points.count, from, to, logWhenPositive, logs);
  const DateValue *lo, *hi;
  StretchOf(points, from, to, lo, hi);
  return CurveCorrelation<true>(lo, hi, from, to, logWhenPositive, logs);
}

void CorrelateSetSpans(const GPResults& results, EvalWorkspace& ws) {
  ws.CorrelationsAheadCount = 0;
  const GPArray<DateValue>& points = results.metrics[ResultAllSegs].equityPoints;
  if (points.count == 0 || ws.PointsInOrder != 1 || ws.Sizing.method >= 2) return;
  EvalWorkspace::SpanMemo* ahead = ws.CorrelationsAhead;
  std::int32_t n = 0;
  for (const CMetric& metric : results.metrics) {
    const EvalWorkspace::SpanMemo span{true, metric.startDate.Value(), metric.endDate.Value(),
                                       metric.startDate.GetStatus(), metric.endDate.GetStatus(), 0.0};
    if (span.fromStatus != DateTime::Valid || span.toStatus != DateTime::Valid) continue;
    bool seen = false;
    for (std::int32_t i = 0; i < n && !seen; ++i) seen = ahead[i].from == span.from && ahead[i].to == span.to;
    if (!seen && n < EvalWorkspace::kCorrelationsAhead) ahead[n++] = span;
  }
  // Where the spans' stretches nest, the longest is swept once with every one inside it.
  bool swept[EvalWorkspace::kCorrelationsAhead] = {};
  if (ws.ShareSpanFigures && n > 1) {
    Sweep stretch[EvalWorkspace::kCorrelationsAhead];
    std::int32_t outer = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      StretchOf(points, ahead[i].from - kHalfSecond, ahead[i].to + kHalfSecond, stretch[i].lo, stretch[i].hi);
      if (stretch[i].hi - stretch[i].lo > stretch[outer].hi - stretch[outer].lo) outer = i;
    }
    // The inner stretches by their first point; an empty one has a correlation of 0.
    std::int32_t byStart[EvalWorkspace::kCorrelationsAhead], count = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      if (i == outer) continue;
      if (stretch[i].lo == stretch[i].hi) {
        ahead[i].value = 0.0;
        swept[i] = true;
      } else if (stretch[i].lo >= stretch[outer].lo && stretch[i].hi <= stretch[outer].hi) {
        byStart[count++] = i;
      }
    }
    SortFew(byStart, count, [&](std::int32_t x, std::int32_t y) { return stretch[x].lo < stretch[y].lo; });
    Sweep inner[EvalWorkspace::kCorrelationsAhead];
    std::int32_t innerOf[EvalWorkspace::kCorrelationsAhead], taken = 0;
    for (std::int32_t k = 0; k < count; ++k) {
      const Sweep& s = stretch[byStart[k]];
      if (taken > 0 && s.lo < inner[taken - 1].hi) continue;  // overlaps the one before: swept apart
      innerOf[taken] = byStart[k];
      inner[taken++] = s;
    }
    if (taken > 0) {
      double innerOut[EvalWorkspace::kCorrelationsAhead];
      CorrelateNested(stretch[outer], inner, taken, ahead[outer].value, innerOut);
      swept[outer] = true;
      for (std::int32_t k = 0; k < taken; ++k) {
        ahead[innerOf[k]].value = innerOut[k];
        swept[innerOf[k]] = true;
      }
    }
  }
  for (std::int32_t i = 0; i < n; ++i)
    if (!swept[i])
      ahead[i].value = CurveCorrelation(points, ahead[i].from - kHalfSecond, ahead[i].to + kHalfSecond, true, false,
                                        ws.CurveLogs);
  ws.CorrelationsAheadCount = n;
}
