#pragma once
// The time a set of trades spends in the market: the bars of a segment on
// which it holds a position, each counted once in its market.

#include <cstdint>

#include "core/GPArray.h"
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

// The bars of the segment `bounds` on which the first `count` trades of a set
// hold a position, in each trade's market (its record in `states`, of
// `marketCount` markets). A bar on which one trade closes and the next opens
// counts once, so the bars are never more than the segment's. The trades are
// those of `trades` at the places `order` (in list order where null); each
// market's come in the order they were entered, as a run lists them.
// `heldThrough` is work storage, a place per market. -1 where it cannot be
// given that room.
std::int64_t CountBarsHeld(const TradeData* trades, const std::int32_t* order, std::int32_t count,
                           const CalcData* states, std::int32_t marketCount, SegmentBounds bounds,
                           GPArrayF<std::int32_t>& heldThrough);
