#pragma once
// The lowest or highest of a sliding window of n bars for every bar, from the
// extremes of fixed blocks of n bars: a window is the tail of one block and the
// head of the next, so a bar costs three comparisons whatever the length, and
// no branch depends on the data.

#include <cstdint>
#include <cstring>

#include "rules/WideBlockExtremes.h"
#include "rules/WideLanes.h"

namespace indicators {

// The better of a and b, a when neither is (Better is std::less or std::greater).
template <class Better>
inline double BetterOf(double a, double b) {
  return Better{}(b, a) ? b : a;
}

// Blocks of n bars from `from`: head[i] is the extreme of x from the start of
// i's block to i, tail[i] the extreme from i to the end of its block, for
// i = from..last. The extreme of the window ending at bar i >= from + n - 1 is
// then BetterOf(tail[i - n + 1], head[i]); before that, head[i] is the extreme
// of the bars from `from` to i.
//
// False when x holds, there, a value that is not a number or a negative zero:
// which of several values a scan keeps then depends on its order (a value that
// is not a number never wins but may be where a scan starts; a negative zero
// equals a positive one), so the caller takes its scan instead.
template <class Better>
bool BlockExtremes(const double* x, std::int32_t from, std::int32_t last, std::int32_t n, double* head,
                   double* tail) {
  if (WideLanesOn()) return WideBlockExtremes<Better>(x, from, last, n, head, tail);
  constexpr std::uint64_t kNegativeZero = 0x8000000000000000ULL;
  bool unclear = false;
  for (std::int64_t start = from; start <= last; start += n) {
    const auto b = static_cast<std::int32_t>(start);
    const std::int32_t end = last - b < n ? last : b + n - 1;
    double best = x[b];
    for (std::int32_t i = b; i <= end; ++i) {
      const double v = x[i];
      std::uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      unclear |= (v != v) | (bits == kNegativeZero);
      best = BetterOf<Better>(best, v);
      head[i] = best;
    }
    if (unclear) return false;
    best = x[end];
    for (std::int32_t i = end; i >= b; --i) {
      best = BetterOf<Better>(best, x[i]);
      tail[i] = best;
    }
  }
  return true;
}

// The series the bar-by-bar scan gives from bar `from` on: ext[i] the extreme
// of the last n bars up to i, of `worst` and the bars from `from` while fewer
// exist; `tail` is work space. False, with nothing settled, as BlockExtremes.
template <class Better>
bool WindowExtremes(const double* x, std::int32_t from, std::int32_t last, std::int32_t n, double worst, double* ext,
                    double* tail) {
  if (!BlockExtremes<Better>(x, from, last, n, ext, tail)) return false;
  const std::int32_t full = std::int64_t{from} + n - 1 > last ? last + 1 : from + n - 1;
  for (std::int32_t i = from; i < full; ++i) ext[i] = BetterOf<Better>(worst, ext[i]);
  if (WideLanesOn()) {
    WideJoinWindows<Better>(tail, n, full, last, ext);
    return true;
  }
  for (std::int32_t i = full; i <= last; ++i) ext[i] = BetterOf<Better>(tail[i - n + 1], ext[i]);
  return true;
}

}  // namespace indicators
