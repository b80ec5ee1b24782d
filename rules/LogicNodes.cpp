#include "rules/LogicNodes.h"

#include <algorithm>
#include <limits>

#include "rules/BarChunks.h"
#include "rules/RuleNodeIndices.h"

namespace indicators {
namespace {

double Truth(bool value) { return value ? 1.0 : 0.0; }

// TruthInteger(value) != 0 without the conversion, so that it runs as vector
// code: truncation gives 0 on (-1, 1) alone, and a NaN or a value out of range
// reads as the most negative integer.
bool TruthNonzero(double value) { return !((value > -1.0) & (value < 1.0)); }

// TruthInteger(value) == 1 likewise: truncation gives 1 on [1, 2) alone.
bool TruthIsOne(double value) { return (value >= 1.0) & (value < 2.0); }

// Runs the comparison `test` bar by bar; the switch on the kind stays outside the loop.
template <class Test>
std::int32_t CompareEach(const EvalFrame& frame, const double* a, const double* b, std::span<double> out,
                         Test test) {
  return WriteEachFrom(frame, frame.FirstBar(), 0, out, [&](std::int32_t i) { return Truth(test(a[i], b[i])); });
}

// Decides the crossings of the bars from..to (from >= firstBar) through the
// reference bar of each: the last earlier bar where the two differ (NaN never
// equals), looked for at most firstBar bars back, beyond which the bar reached
// is an equal one and no crossing. It is searched for once, for the first bar,
// then carried from bar to bar without a branch on the data.
void CrossingsAfterEquals(const double* over, const double* under, std::int32_t from, std::int32_t to,
                          std::int32_t firstBar, double* o) {
  std::int32_t j = 1;
  while (j < firstBar && over[from - j] == under[from - j]) ++j;
  std::int32_t reference = from - j;
  int fromBelow = under[reference] > over[reference];  // false too where the search stopped on an equal bar
  const auto decide = [&](std::int32_t i) {
    const int near = i - reference <= firstBar;
    o[i] = static_cast<double>(static_cast<int>(over[i] > under[i]) & fromBelow & near);
  };
  decide(from);
  for (std::int32_t i = from + 1; i <= to; ++i) {
    // Masks rather than conditions: equal bars come at random, a branch on
    // them would be mispredicted as often as not.
    const std::int32_t keep = -static_cast<std::int32_t>(over[i - 1] == under[i - 1]);
    reference = (reference & keep) | ((i - 1) & ~keep);
    fromBelow = (fromBelow & keep) | (static_cast<int>(under[i - 1] > over[i - 1]) & ~keep);
    decide(i);
  }
}

}  // namespace

std::int32_t TruthInteger(double value) {
  // The range test is false for NaN too.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::int32_t And(const EvalFrame& frame, const double* a, const double* b, std::span<double> out) {
  frame.SetIndex(kIndexLogic);
  return WriteEachFrom(frame, frame.FirstBar(), 0, out,
                       [&](std::int32_t i) { return Truth(TruthNonzero(a[i]) & TruthNonzero(b[i])); });
}

std::int32_t Or(const EvalFrame& frame, const double* a, const double* b, std::span<double> out) {
  frame.SetIndex(kIndexLogic);
  return WriteEachFrom(frame, frame.FirstBar(), 0, out,
                       [&](std::int32_t i) { return Truth(TruthNonzero(a[i]) | TruthNonzero(b[i])); });
}

std::int32_t Not(const EvalFrame& frame, const double* a, std::span<double> out) {
  frame.SetIndex(kIndexLogic);
  return WriteEachFrom(frame, frame.FirstBar(), 0, out, [&](std::int32_t i) { return Truth(!TruthIsOne(a[i])); });
}

std::int32_t Compare(const EvalFrame& frame, Comparison comparison, const double* a, const double* b,
                     std::span<double> out) {
  frame.SetIndex(kIndexLogic);
  switch (comparison) {
    case Comparison::kEquals:
      return CompareEach(frame, a, b, out, [](double p, double q) { return p == q; });
    case Comparison::kGreaterThan:
      return CompareEach(frame, a, b, out, [](double p, double q) { return p > q; });
    case Comparison::kLessThan:
      return CompareEach(frame, a, b, out, [](double p, double q) { return q > p; });
    case Comparison::kGreaterEquals:
      return CompareEach(frame, a, b, out, [](double p, double q) { return p >= q; });
    case Comparison::kLessEquals:
      return CompareEach(frame, a, b, out, [](double p, double q) { return q >= p; });
    case Comparison::kNotEquals:
      break;
  }
  return CompareEach(frame, a, b, out, [](double p, double q) { return !(p == q); });
}

std::int32_t Crosses(const EvalFrame& frame, Crossing crossing, const double* a, const double* b,
                     std::span<double> out) {
  frame.SetIndex(kIndexCrosses);
  const double* over = crossing == Crossing::kAbove ? a : b;
  const double* under = crossing == Crossing::kAbove ? b : a;
  const std::int32_t first = frame.FirstBar();
  ZeroPrefix(out, first);
  double* o = out.data();
  if (first == 0 && frame.LastBar() >= 0 && !out.empty()) o[0] = 0.0;  // no bar before the first
  // Bars mostly differ from the bar before, which then decides: computed as
  // vector code, noting whether any bar of the chunk is above after a bar where
  // the two are equal. Only such a chunk is decided again, through the runs of
  // equal bars (with a first bar of 1 the bar before decides alone).
  double afterEqual = 0.0;
  const bool ok = ForEachBarInChunks(
      frame, std::max(first, 1), frame.LastBar(),
      [&](std::int32_t i) {
        const bool above = over[i] > under[i];
        o[i] = Truth(above & (under[i - 1] > over[i - 1]));
        afterEqual = above & (over[i - 1] == under[i - 1]) ? 1.0 : afterEqual;
      },
      [&](std::int32_t from, std::int32_t to) {
        if (afterEqual != 0.0 && first > 1)
          CrossingsAfterEquals(over, under, from, to, first, o);
        afterEqual = 0.0;
      });
  return ok ? frame.Finish() : 0;
}

}  // namespace indicators
