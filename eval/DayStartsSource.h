#pragma once
// What the results pass's day starts were last made from: the merged bars and
// every market's dates, copied. Runs after the first mostly trade the same
// bars, and comparing them costs a few instructions per bar against some
// twenty to make the day starts again.

#include <cstdint>

#include "core/GPArray.h"
#include "eval/MarketBarMerge.h"
#include "platform/DateTime.h"

class GPMarkets;

struct DayStartsSource {
  // Whether `bars` and the dates of `markets` are, byte for byte, those the
  // day starts were last made from.
  bool Matches(const GPArrayF<SortedBars>& bars, const GPMarkets& markets) const;
  // Copies them, with the state the day starts were made with (1 made, 0 not
  // usable); where they are too many to be worth it or storage is refused,
  // forgets instead.
  void Keep(const GPArrayF<SortedBars>& bars, const GPMarkets& markets, std::int32_t madeState);
  void Forget() { state = -1; }

  std::int32_t state = -1;  // -1: nothing kept
  GPArrayF<SortedBars> bars;
  GPArrayF<platform::DateTime> dates;  // the markets' dates, one list after another
  GPArrayF<std::int32_t> dateCounts;   // per market, how many
};
