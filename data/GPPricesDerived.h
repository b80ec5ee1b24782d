#pragma once
// Operations on a market's converted bars once they exist: the price stress
// test, the chart title and the close scaled between its rolling extremes.

#include <atomic>
#include <cstdint>
#include <string>

#include "data/GPPrices.h"

namespace platform {
class Event;
}

// Moves open, high, low, close and volume of the converted bars at random: each
// value is drawn with `probabilityPct` percent and moved by up to `amountPct`
// percent of the 100-bar average range (volumes: of themselves), then kept on the
// tick grid and within the bar. Equity curves and custom-indicator files stay as
// they are. A set stop flag leaves the rest of the bars unchanged. Uses the
// calling thread's random sequence.
void RandomizePrices(GPPrices& prices, double probabilityPct, double amountPct,
                     const std::atomic<std::int32_t>* stopFlag);

// "ES (Intraday, 5 min bars)", "ES (Range, 2.5 point bars)", "(Daily bars)".
std::wstring GetDescription(const GPPrices& prices);

// Fills the rolling lowest and highest close over the last lookBack + 1 bars and
// the close scaled between them (0 where they are equal). Returns 0, with the
// cancel event set, when the run is cancelled (event or GlobalStopFlag) or the
// series cannot be sized; 1 when done.
std::int32_t NormalizeClose(GPPrices& prices, std::int32_t lookBack, platform::Event* cancelEvent);
