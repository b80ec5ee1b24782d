#pragma once
// The merged bars last seen, copied, and a stamp that changes whenever the
// bars seen differ from them byte for byte: what is kept from run to run
// over the merged bars (the day starts, the markets' entries for their
// walks apart) notes the stamp it was made at. The bars are compared at most
// once in a run: the run marks its start and end (MarkRun), and between them
// nothing changes its bars; a look outside a run compares afresh.

#include <cstdint>

#include "core/GPArray.h"
#include "eval/MarketBarMerge.h"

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
