#pragma once
// What the results pass's day starts were last made from, so that runs on the
// same bars keep them: the stamp of the merged bars (MergedBarsSeen) and where
// every market's dates lay. A date list found where it lay, with the same
// count and first and last dates, is taken as the same, as the market clocks
// take it (MarketClock); ForgetMarkets forgets both.

#include <cstdint>

#include "core/GPArray.h"
#include "platform/DateTime.h"

class GPMarkets;

struct DayStartsSource {
  // Whether the day starts were last made from the merged bars of stamp
  // `barsStamp`, and from the dates of `markets` where they lay then.
  bool Matches(std::uint64_t barsStamp, const GPMarkets& markets) const;
  // Keeps them, with the state the day starts were made with (1 made, 0 not
  // usable); where the bars have no stamp or storage is refused, forgets instead.
  void Keep(std::uint64_t barsStamp, const GPMarkets& markets, std::int32_t madeState);
  void Forget() { state = -1; }

  std::int32_t state = -1;  // -1: nothing kept
  std::uint64_t barsStamp = 0;  // the stamp of the merged bars they were made from
  // Per market, where its dates lay, how many, and the first and last.
  struct DateList {
    const platform::DateTime* items = nullptr;
    std::int32_t count = 0;
    platform::DateTime first, last;
  };
  GPArrayF<DateList> dateLists;
};
