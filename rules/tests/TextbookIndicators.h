#pragma once
// Straightforward textbook formulas, written without the kernels' running sums,
// recursions in their form or shared helpers, to check the kernels against.
// Every series is indexed by bar, unshifted; bars without a value hold NaN.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "rules/tests/IndicatorTestSupport.h"

namespace textbook {

using Series = std::vector<double>;
using indicator_test::TestMarket;

inline Series Empty(std::size_t n) { return Series(n, std::numeric_limits<double>::quiet_NaN()); }

inline double Mean(const Series& x, std::int32_t from, std::int32_t to) {
  double sum = 0.0;
  for (std::int32_t j = from; j <= to; ++j) sum += x[j];
  return sum / (to - from + 1);
}

// Simple average of the last n values, where all n exist at or after `start`.
inline Series Sma(const Series& x, std::int32_t n, std::int32_t start) {
  Series out = Empty(x.size());
  for (std::int32_t i = start + n - 1; i < static_cast<std::int32_t>(x.size()); ++i) out[i] = Mean(x, i - n + 1, i);
  return out;
}

// Exponential average with smoothing 2 / (n + 1), started at `start` with x there.
inline Series Ema(const Series& x, double n, std::int32_t start) {
  Series out = Empty(x.size());
  const double alpha = 2.0 / (n + 1.0);
  double e = x[start];
  out[start] = e;
  for (std::size_t i = start + 1; i < x.size(); ++i) {
    e += alpha * (x[i] - e);
    out[i] = e;
  }
  return out;
}

inline Series Wma(const Series& x, std::int32_t n, std::int32_t start) {
  Series out = Empty(x.size());
  for (std::int32_t i = start + n - 1; i < static_cast<std::int32_t>(x.size()); ++i) {
    double weighted = 0.0, weights = 0.0;
    for (std::int32_t k = 0; k < n; ++k) {
      weighted += (n - k) * x[i - k];
      weights += n - k;
    }
    out[i] = weighted / weights;
  }
  return out;
}

// Wilder's RSI: average gain and loss seeded with plain means of the n changes up
// to `seedBar`, then smoothed with 1/n.
inline Series WilderRsi(const Series& x, std::int32_t n, std::int32_t seedBar) {
  Series out = Empty(x.size());
  double gain = 0.0, loss = 0.0;
  for (std::int32_t j = seedBar - n + 1; j <= seedBar; ++j) {
    const double change = x[j] - x[j - 1];
    gain += std::max(change, 0.0) / n;
    loss += std::max(-change, 0.0) / n;
  }
  for (std::int32_t i = seedBar; i < static_cast<std::int32_t>(x.size()); ++i) {
    if (i > seedBar) {
      const double change = x[i] - x[i - 1];
      gain = (gain * (n - 1) + std::max(change, 0.0)) / n;
      loss = (loss * (n - 1) + std::max(-change, 0.0)) / n;
    }
    out[i] = loss == 0.0 ? (gain == 0.0 ? 50.0 : 100.0) : 100.0 - 100.0 / (1.0 + gain / loss);
  }
  return out;
}

inline Series TrueRange(const TestMarket& m, std::int32_t start) {
  Series out = Empty(m.close.size());
  for (std::size_t j = start + 1; j < m.close.size(); ++j) {
    const double top = m.high[j] > m.close[j - 1] ? m.high[j] : m.close[j - 1];
    const double bottom = m.low[j] < m.close[j - 1] ? m.low[j] : m.close[j - 1];
    out[j] = top - bottom;
  }
  return out;
}

inline double PlusDM(const TestMarket& m, std::int32_t j) {
  const double up = m.high[j] - m.high[j - 1], down = m.low[j - 1] - m.low[j];
  return up > down && up > 0 ? up : 0.0;
}
inline double MinusDM(const TestMarket& m, std::int32_t j) {
  const double up = m.high[j] - m.high[j - 1], down = m.low[j - 1] - m.low[j];
  return down > up && down > 0 ? down : 0.0;
}

struct DirectionalLines {
  Series plus, minus, dx;
};

// Wilder's DI lines: sums of n bars of movement and true range at `seedBar`, then
// S = S - S / n + today's value; DX from the two lines.
inline DirectionalLines WilderDirectional(const TestMarket& m, std::int32_t n, std::int32_t seedBar) {
  const Series tr = TrueRange(m, seedBar - n);
  DirectionalLines lines{Empty(m.close.size()), Empty(m.close.size()), Empty(m.close.size())};
  double sp = 0.0, sm = 0.0, st = 0.0;
  for (std::int32_t j = seedBar - n + 1; j <= seedBar; ++j) {
    sp += PlusDM(m, j);
    sm += MinusDM(m, j);
    st += tr[j];
  }
  for (std::int32_t k = seedBar; k < m.Count(); ++k) {
    if (k > seedBar) {
      sp = sp - sp / n + PlusDM(m, k);
      sm = sm - sm / n + MinusDM(m, k);
      st = st - st / n + tr[k];
    }
    const double p = st > 0 ? 100.0 * sp / st : 0.0, q = st > 0 ? 100.0 * sm / st : 0.0;
    lines.plus[k] = p;
    lines.minus[k] = q;
    lines.dx[k] = p + q > 0 ? 100.0 * std::fabs(p - q) / (p + q) : 0.0;
  }
  return lines;
}

// Wilder's ADX: the mean of the first n DX values, then (ADX * (n - 1) + DX) / n.
inline Series WilderAdx(const Series& dx, std::int32_t n, std::int32_t firstDx) {
  Series out = Empty(dx.size());
  double adx = Mean(dx, firstDx, firstDx + n - 1);
  out[firstDx + n - 1] = adx;
  for (std::size_t k = firstDx + n; k < dx.size(); ++k) {
    adx = (adx * (n - 1) + dx[k]) / n;
    out[k] = adx;
  }
  return out;
}

// The lowest (highest) of the last n bars, of those from `start` on.
inline Series WindowExtreme(const Series& x, std::int32_t n, std::int32_t start, bool highest) {
  Series out = Empty(x.size());
  for (std::int32_t i = start; i < static_cast<std::int32_t>(x.size()); ++i) {
    const auto first = x.begin() + std::max(start, i - n + 1), last = x.begin() + i + 1;
    out[i] = highest ? *std::max_element(first, last) : *std::min_element(first, last);
  }
  return out;
}

// Stochastic %K from the history start.
inline Series StochasticK(const TestMarket& m, std::int32_t n, std::int32_t start) {
  const Series ll = WindowExtreme(m.low, n, start, false), hh = WindowExtreme(m.high, n, start, true);
  Series out = Empty(m.close.size());
  for (std::int32_t i = start; i < m.Count(); ++i)
    out[i] = hh[i] > ll[i] ? 100.0 * (m.close[i] - ll[i]) / (hh[i] - ll[i]) : 0.0;
  return out;
}

// MetaTrader's %K with a slowing of 3: sums of close - lowest and of the range.
inline Series SlowedK(const TestMarket& m, std::int32_t n, std::int32_t start) {
  const Series ll = WindowExtreme(m.low, n, start, false), hh = WindowExtreme(m.high, n, start, true);
  Series out = Empty(m.close.size());
  for (std::int32_t i = start + 2; i < m.Count(); ++i) {
    double num = 0, den = 0;
    for (std::int32_t j = i - 2; j <= i; ++j) {
      num += m.close[j] - ll[j];
      den += hh[j] - ll[j];
    }
    out[i] = den > 0 ? 100.0 * num / den : 100.0;
  }
  return out;
}

// MetaTrader's DI lines: exponential averages of 100 * DM / true range, 0 at the
// first bar, which has no previous bar.
inline DirectionalLines MetaTraderDirectional(const TestMarket& m, std::int32_t n, std::int32_t start) {
  Series p(m.close.size(), 0.0), q(m.close.size(), 0.0);
  const Series tr = TrueRange(m, start);
  for (std::int32_t i = start + 1; i < m.Count(); ++i) {
    if (tr[i] > 0) {
      p[i] = 100.0 * PlusDM(m, i) / tr[i];
      q[i] = 100.0 * MinusDM(m, i) / tr[i];
    }
  }
  DirectionalLines lines{Ema(p, n, start), Ema(q, n, start), Empty(m.close.size())};
  for (std::int32_t i = start; i < m.Count(); ++i) {
    const double s = lines.plus[i] + lines.minus[i];
    lines.dx[i] = s > 0 ? 100.0 * std::fabs(lines.plus[i] - lines.minus[i]) / s : 0.0;
  }
  return lines;
}

inline Series AccumulationDistribution(const TestMarket& m, bool closeLocation, std::int32_t start) {
  Series out = Empty(m.close.size());
  double total = 0.0;
  for (std::int32_t i = start; i < m.Count(); ++i) {
    const double range = m.high[i] - m.low[i];
    if (range > 0) {
      const double mfm = closeLocation ? (2 * m.close[i] - m.low[i] - m.high[i]) / range
                                       : (m.close[i] - m.open[i]) / range;
      total += mfm * m.volume[i];
    }
    out[i] = total;
  }
  return out;
}

}  // namespace textbook
