#pragma once
// The equity curve's correlation with time over a span of dates, for one span
// or for two at once: a sweep over two spans keeps each span's sums apart and
// in the order of its points, so each figure is the one its span gives alone,
// while the additions of the two overlap instead of waiting on each other.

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

// The correlations of the values themselves over two spans (from[i], to[i])
// of points valid and in date order, into out[0] and out[1].
void CurveCorrelationOfTwo(const GPArray<DateValue>& points, const double from[2], const double to[2], double out[2]);

// Works out ahead, the spans that lie one after another inside the longest
// in one sweep with it and the others two to a sweep, the correlation of
// every distinct valid span of the pass's sets as the trade statistics take it (the span
// widened by half a second each way), into the workspace's correlations
// ahead; none where the points are not known in order or are taken as
// logarithms. Read by the statistics of the same pass only.
void CorrelateSetSpans(const GPResults& results, EvalWorkspace& ws);
