#include "rules/MacdTrix.h"

#include <cmath>

#include "rules/IndicatorIndices.h"
#include "rules/MovingAverages.h"

namespace indicators {
namespace {

// Writes the triple exponential average of `source` (unshifted) into `out`.
// Ends with the TRIX index; false when an average failed.
bool TripleAverage(const EvalFrame& frame, const double* source, std::int32_t length, std::span<double> out) {
  WorkSeries first, second;
  if (!AllocateAll(frame, kIndexTRIX, first, second)) return false;
  EMA(frame, source, length, 0, first.Span());
  EMA(frame, first.Data(), length, 0, second.Span());
  EMA(frame, second.Data(), length, 0, out);
  frame.SetIndex(kIndexTRIX);
  return !frame.Failed();
}

// Turns the triple average held unshifted in `out` into the shifted indicator:
// change(current, previous, target) writes the value of a bar into its target
// element. Going down lets each step read the unshifted averages before they are
// overwritten; the prefix is zeroed only afterwards, because with a bar shift
// the first steps still read averages below it.
template <class Change>
std::int32_t ShiftedChanges(const EvalFrame& frame, std::int32_t shift, std::span<double> out, Change change) {
  const std::int32_t h = frame.HistoryStart();
  double* o = out.data();
  const bool ok = ForEachBarDown(frame, frame.LastBar() - shift, h + 1,
                                 [&](std::int32_t i) { change(o[i], o[i - 1], o[i + shift]); });
  ZeroPrefix(out, h + shift);
  return ok ? frame.Finish() : 0;
}

}  // namespace

std::int32_t MACD(const EvalFrame& frame, const double* x, std::int32_t fastLength, std::int32_t slowLength,
                  std::int32_t shift, std::span<double> out) {
  WorkSeries fast, slow;
  if (!AllocateAll(frame, kIndexMACD, fast, slow)) return 0;
  EMA(frame, x, fastLength, 0, fast.Span());
  EMA(frame, x, slowLength, 0, slow.Span());  // runs after a time-out of the fast one too
  frame.SetIndex(kIndexMACD);
  if (frame.Failed()) return 0;
  const std::int32_t h = frame.HistoryStart();
  ZeroPrefix(out, h + shift);
  double* o = out.data();
  const double* a = fast.Data();
  const double* b = slow.Data();
  const bool ok = ForEachBar(frame, h, frame.LastBar() - shift, [&](std::int32_t i) { o[i + shift] = a[i] - b[i]; });
  return ok ? frame.Finish() : 0;
}

std::int32_t TRIX(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                  std::span<double> out) {
  frame.SetIndex(kIndexTRIX);
  WorkSeries logs;
  if (!logs.Allocate(frame, kIndexTRIX)) return 0;
  double* g = logs.Data();
  // Every bar from 0 is tested, not only those of the date range.
  for (std::int32_t i = 0; i <= frame.LastBar(); ++i) {
    if (!(x[i] > 0.0)) {
      ZeroPrefix(out, frame.LastBar() + 1);
      frame.SetCode(kErrIndicatorFailed);
      frame.SetIndex(kIndexTRIX);
      return 0;
    }
    g[i] = std::log(x[i]);
  }
  if (!TripleAverage(frame, g, AtLeastOne(length), out)) return 0;
  return ShiftedChanges(frame, shift, out,
                        [](double current, double previous, double& target) { target = (current - previous) * 10000.0; });
}

std::int32_t TRIX_AFL(const EvalFrame& frame, const double* close, std::int32_t length, std::int32_t shift,
                      std::span<double> out) {
  frame.SetIndex(kIndexTRIX);
  if (!TripleAverage(frame, close, AtLeastOne(length), out)) return 0;
  return ShiftedChanges(frame, shift, out, [](double current, double previous, double& target) {
    if (std::fabs(current) > 0.0) target = (current - previous) * 1000.0 / current;
  });
}

std::int32_t TRIX_Ninja(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                        std::span<double> out) {
  frame.SetIndex(kIndexTRIX);
  if (!TripleAverage(frame, x, AtLeastOne(length), out)) return 0;
  return ShiftedChanges(frame, shift, out, [](double current, double previous, double& target) {
    if (current != 0.0) target = (current - previous) * 100.0 / current;
  });
}

}  // namespace indicators
