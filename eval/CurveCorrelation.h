#pragma once
// The equity curve's correlation with time over a span of dates, for one span
// or for spans nested in another at once: the sweep keeps each span's sums
// apart and in the order of its points, so each figure is the one its span
// gives alone.

#include <cstdint>

#include "core/GPArray.h"
#include "results/DateValue.h"

class GPResults;
struct EvalWorkspace;

// The correlation with time of the points whose date lies in (from, to), of
// the logarithms of their values when `logWhenPositive` and all are positive;
// `inOrder` where every point is valid and in date order. `logs` keeps the
// logarithms where it has room.
double CurveCorrelation(const GPArray<DateValue>& points, double from, double to, bool inOrder, bool logWhenPositive,
                        GPArrayF<double>& logs);

// Works out ahead, the spans that lie one after another inside the longest
// in one sweep with it and the others each alone, the correlation of
// every distinct valid span of the pass's sets as the trade statistics take it (the span
// widened by half a second each way), into the workspace's correlations
// ahead; none where the points are not known in order or are taken as
// logarithms. Read by the statistics of the same pass only.
void CorrelateSetSpans(const GPResults& results, EvalWorkspace& ws);
