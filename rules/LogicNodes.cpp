#include "rules/LogicNodes.h"

#include <algorithm>
#include <limits>

#include "rules/RuleNodeIndices.h"

namespace indicators {
namespace {

double Truth(bool value) { return value ? 1.0 : 0.0; }

// Runs the comparison `test` bar by bar; the switch on the kind stays outside the loop.
template <class Test>
std::int32_t CompareEach(const EvalFrame& frame, const double* a, const double* b, std::span<double> out,
                         Test test) {
  return WriteFrom(frame, frame.FirstBar(), 0, out, [&](std::int32_t i) { return Truth(test(a[i], b[i])); });
}

// Where `over` crosses above `under`: above at bar i, and below at the last bar
// before it where the two differ (NaN never equals, so it differs), looking back
// at most firstBar - 1 bars; beyond them the bar firstBar back decides. The last
// differing bar is carried from bar to bar instead of searched for anew.
class CrossingTest {
 public:
  CrossingTest(const double* over, const double* under, std::int32_t from, std::int32_t firstBar)
      : over_(over), under_(under), window_(std::max(firstBar, 1)) {
    for (std::int32_t j = from - 1; j > from - window_ && j >= 0 && lastDiffering_ < 0; --j)
      if (!(over[j] == under[j])) lastDiffering_ = j;
  }

  // Bars must come in ascending order from `from`.
  bool At(std::int32_t i) {
    const std::int32_t before = lastDiffering_ > i - window_ ? lastDiffering_ : i - window_;
    const bool crosses = before >= 0 && over_[i] > under_[i] && under_[before] > over_[before];
    if (!(over_[i] == under_[i])) lastDiffering_ = i;
    return crosses;
  }

 private:
  const double* over_;
  const double* under_;
  std::int32_t window_;
  std::int32_t lastDiffering_ = -1;
};

}  // namespace

std::int32_t TruthInteger(double value) {
  // The range test is false for NaN too.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::int32_t And(const EvalFrame& frame, const double* a, const double* b, std::span<double> out) {
  frame.SetIndex(kIndexLogic);
  return WriteFrom(frame, frame.FirstBar(), 0, out,
                         [&](std::int32_t i) { return Truth(TruthInteger(a[i]) != 0 && TruthInteger(b[i]) != 0); });
}

std::int32_t Or(const EvalFrame& frame, const double* a, const double* b, std::span<double> out) {
  frame.SetIndex(kIndexLogic);
  return WriteFrom(frame, frame.FirstBar(), 0, out,
                         [&](std::int32_t i) { return Truth(TruthInteger(a[i]) != 0 || TruthInteger(b[i]) != 0); });
}

std::int32_t Not(const EvalFrame& frame, const double* a, std::span<double> out) {
  frame.SetIndex(kIndexLogic);
  return WriteFrom(frame, frame.FirstBar(), 0, out, [&](std::int32_t i) { return Truth(TruthInteger(a[i]) != 1); });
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
  CrossingTest test(over, under, frame.FirstBar(), frame.FirstBar());
  return WriteFrom(frame, frame.FirstBar(), 0, out, [&](std::int32_t i) { return Truth(test.At(i)); });
}

}  // namespace indicators
