#pragma once
// What the command states need to know of the project's selected strategy.

#include <cstdint>

#include "app/frame/CommandState.h"

class GPGenome;

// The strategy's trades for an export: the smaller of the trade count of its
// results and the length of its trade list.
std::int32_t ExportableTradeCount(const GPGenome& strategy);

// Fills the view's fields about the selected strategy.
void DescribeSelectedStrategy(const GPGenome& strategy, FrameView& view);
