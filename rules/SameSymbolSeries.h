#pragma once
// Which data series a rule node may use in place of its own.

#include <cstdint>

#include "core/GPArray.h"

class GPMarkets;
class GPNode;

// The data series of the used markets with the node's symbol. With more than one
// primary market, series 0 stands alone and only secondary series stand in.
void ListSameSymbolSeries(const GPMarkets& markets, GPArrayF<std::int32_t>& list, const GPNode& node);
