#pragma once
// What the trading walk reads of a market's bars and of the run's settings:
// its condition series' rows, the time of day entries may be placed in, its
// session's last bar and whether every bar has its four-step path.

#include <algorithm>
#include <bit>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/UtilitiesDateTime.h"
#include "data/BarTypes.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "eval/EvalWorkspace.h"

// Whether a bar at `time` closes the market's session (tick and range bars keep no sessions).
// Read off its terms, which hold the market's bar type for the run.
inline bool LastBarOfSession(const MarketTerms& terms, std::int32_t time) {
  return terms.barType != kBarTick && terms.barType != kBarRange && time == terms.sessionEnd;
}

inline std::int32_t SeriesAt(const ConditionSeries& series, std::int32_t market, std::int32_t bar) {
  if (market >= series.count) return 0;
  const GPArrayF<std::int32_t>& s = series.items[market];
  return bar >= 0 && bar < s.count ? s.items[bar] : 0;
}

// The time of day in which entries may be placed, its bounds worked out once per run.
class EntryWindow {
 public:
  EntryWindow() = default;  // always open
  explicit EntryWindow(const GPSettings& b) : always_(b.EntryWindow == 0) {
    if (always_) return;
    start_ = DateTimeToHHMM(b.EntryStartTime);
    end_ = DateTimeToHHMM(b.EntryEndTime);
  }
  bool Always() const { return always_; }
  bool Open(std::int32_t t) const {
    if (always_) return true;
    if (start_ < end_) return start_ <= t && t < end_;
    if (start_ == end_) return t == start_;
    return t >= start_ || t < end_;
  }

 private:
  bool always_ = true;
  std::int32_t start_ = 0, end_ = 0;
};

// A market's row of a condition series, read as 0 past its end.
struct SignalRow {
  const std::int32_t* items = nullptr;
  std::int32_t count = 0;

  SignalRow() = default;
  SignalRow(const ConditionSeries& series, std::int32_t market) {
    if (market >= series.count) return;
    items = series.items[market].items;
    count = items != nullptr ? series.items[market].count : 0;
  }
  std::int32_t At(std::int32_t bar) const { return bar >= 0 && bar < count ? items[bar] : 0; }
  // The row with its count not below 0, for AtCounted.
  SignalRow Counted() const {
    SignalRow r = *this;
    r.count = std::max(count, 0);
    return r;
  }
  // At with one compare, for a row from Counted: a bar before 0 compares as
  // a huge unsigned number, past any count.
  std::int32_t AtCounted(std::int32_t bar) const {
    return static_cast<std::uint32_t>(bar) < static_cast<std::uint32_t>(count) ? items[bar] : 0;
  }
};

// The first bar in [from, to) on which either row holds, or `to`. Inlined:
// the quiet runs ask it at most flat bars, the held runs once per run.
[[gnu::always_inline]] inline std::int32_t NextSignalBar(const SignalRow& a, const SignalRow& b, std::int32_t from,
                                                         std::int32_t to) {
  const std::int32_t na = std::min(a.count, to), nb = std::min(b.count, to);
  const std::int32_t both = std::min(na, nb);
  std::int32_t x = std::max(from, 0);
  // Eight bars at a time: most of a quiet run holds no signal at all.
#if defined(__SSE2__)
  // One lane a bar; the first lane whose two rows are not both 0 is the bar.
  const __m128i zero = _mm_setzero_si128();
  for (; x + 8 <= both; x += 8) {
    auto load = [](const std::int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i first = _mm_or_si128(load(a.items + x), load(b.items + x));
    const __m128i second = _mm_or_si128(load(a.items + x + 4), load(b.items + x + 4));
    // Two mask bits a bar, set where it holds none.
    const int quiet = _mm_movemask_epi8(_mm_packs_epi32(_mm_cmpeq_epi32(first, zero), _mm_cmpeq_epi32(second, zero)));
    if (quiet != 0xFFFF) return x + std::countr_one(static_cast<unsigned>(quiet)) / 2;
  }
#else
  for (; x + 8 <= both; x += 8) {
    std::int32_t any = 0;
    for (std::int32_t k = 0; k < 8; ++k) any |= a.items[x + k] | b.items[x + k];
    if (any != 0) break;
  }
#endif
  for (; x < both; ++x)
    if ((a.items[x] | b.items[x]) != 0) return x;
  const SignalRow& longer = na > nb ? a : b;
  for (const std::int32_t n = std::max(na, nb); x < n; ++x)
    if (longer.items[x] != 0) return x;
  return to;
}

// Whether a market's every bar up to `last` has its four-step path: the walk
// may then pass over bars and take up the path of the last one alone. Inlined
// into the look for a quiet run, asked at most flat bars.
[[gnu::always_inline]] inline bool PathEveryBar(const MarketData& m, std::int32_t last) {
  // Compared one by one: the smallest of a list is taken through memory.
  return last < m.barCount && last < m.open.count && last < m.high.count && last < m.low.count &&
         last < m.close.count;
}
