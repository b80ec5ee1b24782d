#pragma once
// The one signature of every node evaluation function: it turns a node, given
// its children's series, into one value per bar of one market.

#include <atomic>
#include <cstdint>

#include "core/GPArray.h"

struct MarketData;
struct BuildRetErr;

// Returns 1 on success, 0 on failure with the error record filled. The caller owns
// every series and has sized the output to the market's bar count; a function
// writes only the output and the error record.
using NodeEvalFunc = std::int32_t(const GPArrayF<double>& firstInput,   // series of the first child
                                  const GPArrayF<double>& secondInput,  // series of the last child
                                  std::int32_t firstParam,              // usually a look-back length
                                  std::int32_t secondParam,             // a second length
                                  std::int32_t barShift,                // the node's own bar shift
                                  double realParam,                     // a real-valued fourth argument
                                  const MarketData& market,             // the market whose prices are read
                                  std::int32_t firstBar,                // first bar the strategy is evaluated on
                                  std::int32_t lastBar,                 // last bar the strategy is evaluated on
                                  std::int32_t barsOfHistory,           // the genome's bars back, at least 1
                                  GPArrayF<double>& output,
                                  const std::atomic<std::int32_t>* continueFlag,  // cleared on a time-out
                                  const std::atomic<std::int32_t>* stopFlag,      // set to stop the run
                                  BuildRetErr& error);
