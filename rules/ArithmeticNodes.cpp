/*
 * Works out the difference, sum, product and absolute value of price series one bar at a time.
 * Each function first sets its index on the frame, then passes a per-bar formula to WriteEachFrom
 * with a shift of 0, so bar i of the output comes from bar i of the inputs alone.
 */
#include "rules/ArithmeticNodes.h"

#include <cmath>

#include "rules/BarChunks.h"
#include "rules/RuleNodeIndices.h"

namespace indicators {

std::int32_t Minus(const EvalFrame& frame, const double* a, const double* b, std::span<double> out) {
  frame.SetIndex(kIndexArithmetic);
  return WriteEachFrom(frame, frame.FirstBar(), 0, out, [&](std::int32_t i) { return a[i] - b[i]; });
}

std::int32_t AddPrices(const EvalFrame& frame, const double* a, const double* b, std::span<double> out) {
  frame.SetIndex(kIndexArithmetic);
  return WriteEachFrom(frame, frame.FirstBar(), 0, out, [&](std::int32_t i) { return a[i] + b[i]; });
}

std::int32_t Multiply(const EvalFrame& frame, const double* a, const double* b, std::span<double> out) {
  frame.SetIndex(kIndexArithmetic);
  return WriteEachFrom(frame, frame.FirstBar(), 0, out, [&](std::int32_t i) { return a[i] * b[i]; });
}

std::int32_t AbsValue(const EvalFrame& frame, const double* a, std::span<double> out) {
  frame.SetIndex(kIndexAbsValue);
  return WriteEachFrom(frame, frame.FirstBar(), 0, out, [&](std::int32_t i) { return std::fabs(a[i]); });
}

}  // namespace indicators
