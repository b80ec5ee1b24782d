#include "rules/MacdTrix.h"

#include <cmath>

#include "rules/IndicatorIndices.h"
#include "rules/RunningIndicators.h"

namespace indicators {
namespace {

// Writes the triple exponential average of source(i) into out[i] (unshifted)
// from the history start on.
template <class Source>
bool TripleAverage(const EvalFrame& frame, std::int32_t length, std::span<double> out, Source source) {
  const std::int32_t h = frame.HistoryStart();
  RunningEma first(AtLeastOne(length)), second(AtLeastOne(length)), third(AtLeastOne(length));
  return WriteFrom(frame, h, 0, out, [&](std::int32_t i) {
    const bool seed = i == h;
    return third.At(seed, second.At(seed, first.At(seed, source(i))));
  }) == 1;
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
  frame.SetIndex(kIndexMACD);
  const std::int32_t h = frame.HistoryStart();
  RunningEma fast(fastLength), slow(slowLength);
  return WriteFrom(frame, h, shift, out, [&](std::int32_t i) {
    const bool seed = i == h;
    const double f = fast.At(seed, x[i]);
    return f - slow.At(seed, x[i]);
  });
}

std::int32_t TRIX(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                  std::span<double> out) {
  frame.SetIndex(kIndexTRIX);
  // Every bar from 0 is tested, not only those of the date range.
  for (std::int32_t i = 0; i <= frame.LastBar(); ++i) {
    if (!(x[i] > 0.0)) {
      ZeroPrefix(out, frame.LastBar() + 1);
      frame.SetCode(kErrIndicatorFailed);
      return 0;
    }
  }
  if (!TripleAverage(frame, length, out, [x](std::int32_t i) { return std::log(x[i]); })) return 0;
  return ShiftedChanges(frame, shift, out,
                        [](double current, double previous, double& target) { target = (current - previous) * 10000.0; });
}

std::int32_t TRIX_AFL(const EvalFrame& frame, const double* close, std::int32_t length, std::int32_t shift,
                      std::span<double> out) {
  frame.SetIndex(kIndexTRIX);
  if (!TripleAverage(frame, length, out, [close](std::int32_t i) { return close[i]; })) return 0;
  return ShiftedChanges(frame, shift, out, [](double current, double previous, double& target) {
    if (std::fabs(current) > 0.0) target = (current - previous) * 1000.0 / current;
  });
}

std::int32_t TRIX_Ninja(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                        std::span<double> out) {
  frame.SetIndex(kIndexTRIX);
  if (!TripleAverage(frame, length, out, [x](std::int32_t i) { return x[i]; })) return 0;
  return ShiftedChanges(frame, shift, out, [](double current, double previous, double& target) {
    if (current != 0.0) target = (current - previous) * 100.0 / current;
  });
}

}  // namespace indicators
