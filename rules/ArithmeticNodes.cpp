#include "rules/ArithmeticNodes.h"

#include <cmath>

#include "rules/RuleNodeIndices.h"

namespace indicators {

std::int32_t Minus(const EvalFrame& frame, const double* a, const double* b, std::span<double> out) {
  frame.SetIndex(kIndexArithmetic);
  return WriteFrom(frame, frame.FirstBar(), 0, out, [&](std::int32_t i) { return a[i] - b[i]; });
}

std::int32_t AddPrices(const EvalFrame& frame, const double* a, const double* b, std::span<double> out) {
  frame.SetIndex(kIndexArithmetic);
  return WriteFrom(frame, frame.FirstBar(), 0, out, [&](std::int32_t i) { return a[i] + b[i]; });
}

std::int32_t Multiply(const EvalFrame& frame, const double* a, const double* b, std::span<double> out) {
  frame.SetIndex(kIndexArithmetic);
  return WriteFrom(frame, frame.FirstBar(), 0, out, [&](std::int32_t i) { return a[i] * b[i]; });
}

std::int32_t AbsValue(const EvalFrame& frame, const double* a, std::span<double> out) {
  frame.SetIndex(kIndexAbsValue);
  return WriteFrom(frame, frame.FirstBar(), 0, out, [&](std::int32_t i) { return std::fabs(a[i]); });
}

}  // namespace indicators
