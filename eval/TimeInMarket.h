#pragma once
// The time a set of trades spends in the market: the bars of a segment on
// which it holds a position, each counted once in its market.

#include <algorithm>
#include <cstdint>

#include "genome/SimulationRecords.h"
#include "results/TradeData.h"

// The first and last bar of a segment (3: all) in a market's record.
struct SegmentBounds {
  std::int32_t CalcData::*first;
  std::int32_t CalcData::*last;
  explicit SegmentBounds(std::int32_t segment)
      : first(segment == 0   ? &CalcData::seg0First
              : segment == 1 ? &CalcData::seg1First
              : segment == 2 ? &CalcData::seg2First
                             : &CalcData::firstBar),
        last(segment == 0   ? &CalcData::seg0Last
             : segment == 1 ? &CalcData::seg1Last
             : segment == 2 ? &CalcData::seg2Last
                            : &CalcData::lastBar) {}
};

// Adds to `bars` the bars of the segment `first` to `last` of its market on
// which trade `t` holds a position and the market's trades before it did
// not, the last of them kept in `heldThrough` (-1 before the first trade).
// Taken over a set's trades, each market's in the order they were entered
// (as a run lists them), a bar on which one trade closes and the next opens
// counts once, so the bars are never more than the segment's.
[[gnu::always_inline]] inline void CountBarsHeld(const TradeData& t, std::int32_t first, std::int32_t last,
                                                 std::int32_t& heldThrough, std::int64_t& bars) {
  const std::int32_t from = std::max({t.entryBar, first, heldThrough + 1});
  const std::int32_t to = std::min(t.exitBar, last);
  if (to < from) return;
  bars += std::int64_t{to} - from + 1;
  heldThrough = to;
}
