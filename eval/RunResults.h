#pragma once
// The results pass after a trading run: every trade sized and valued in time
// order with the running equity, costs and excursions, the equity curve, the
// per-set equity statistics, each closed trade copied into its segment and
// side sets, then the trade statistics of the six sets.

#include <cstdint>

#include "core/GPArray.h"
#include "platform/DateTime.h"

class GPMarkets;
class GPResults;
class GPSettings;
struct EvalWorkspace;
struct RunContext;
struct SortedBars;

// Reads the workspace's bar events, market records and sizing. False when it
// failed, leaving code 2 (out of memory) or 7 (timed out) in the run's error
// record.
bool ComputeRunResults(GPResults& results, const GPMarkets& markets, EvalWorkspace& workspace,
                       const GPSettings& evalSettings, const GPSettings& buildSettings,
                       const GPArrayF<SortedBars>& bars, std::int32_t inputCount, const RunContext& run);

// The value of the equity-curve markets' running total at `date`: the last
// point not after it, searched on from the results' cursor.
double CurveValueAt(GPResults& results, const platform::DateTime& date);
