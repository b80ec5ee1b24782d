#pragma once
// What the results pass's day starts were last made from: the merged bars
// and where every market's dates lay. Runs after the first mostly trade the
// same bars, and comparing them costs a few instructions per bar against
// some twenty to make the day starts again. A market's date list found where
// it lay, with the same count and the same first and last dates, is taken as
// the same without a look at the dates between, as the market clocks take it
// (see MarketClock): ForgetMarkets forgets both.

#include <cstdint>

#include "core/GPArray.h"
#include "eval/MarketBarMerge.h"
#include "platform/DateTime.h"

class GPMarkets;

// The merged bars last seen, copied, and a stamp that changes whenever the
// bars seen differ from them byte for byte: what is kept from run to run
// over the merged bars (the day starts, the markets' entries for their
// walks apart) notes the stamp it was made at. The bars are compared at most
// once in a run: the run marks its start and end (NewRun), and between them
// nothing changes its bars; a look outside a run compares afresh.
struct MergedBarsSeen {
  // The stamp of `bars`; 0 where they could not be kept (storage refused).
  // Within a run a second look at the same bars takes the first's answer.
  std::uint64_t StampOf(const GPArrayF<SortedBars>& bars);
  // Marks where a run begins and ends.
  void MarkRun(bool begins) {
    inRun = begins;
    checked = nullptr;
  }

  GPArrayF<SortedBars> kept;
  std::uint64_t stamp = 0, last = 0;  // last: the latest stamp given
  // The bars compared in this run (none: not yet, or outside a run), and how many.
  const SortedBars* checked = nullptr;
  std::int32_t checkedCount = 0;
  bool inRun = false;
};

struct DayStartsSource {
  // Whether the day starts were last made from `bars`, and from the dates of
  // `markets` where they lay then.
  bool Matches(const GPArrayF<SortedBars>& bars, const GPMarkets& markets);
  // Keeps them, with the state the day starts were made with (1 made, 0 not
  // usable); where storage is refused, forgets instead.
  void Keep(const GPArrayF<SortedBars>& bars, const GPMarkets& markets, std::int32_t madeState);
  void Forget() { state = -1; }

  std::int32_t state = -1;  // -1: nothing kept
  std::uint64_t barsStamp = 0;  // the stamp of the bars they were made from (merged)
  MergedBarsSeen merged;
  // Per market, where its dates lay, how many, and the first and last.
  struct DateList {
    const platform::DateTime* items = nullptr;
    std::int32_t count = 0;
    platform::DateTime first, last;
  };
  GPArrayF<DateList> dateLists;
};
