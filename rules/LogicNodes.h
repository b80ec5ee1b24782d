#pragma once
// Logical connectives, comparisons and crossing tests. Each writes 1.0 (true) or
// 0.0 (false) from the first to the last bar and zeroes the elements before.
//
// Logical inputs are read as doubles truncated toward zero to 32-bit integers;
// a NaN, or a value whose truncation does not fit, reads as the most negative
// integer. So And and Or take NaN as true, and Not takes only 1 as true.

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

// The integer a logical input reads as.
std::int32_t TruthInteger(double value);

std::int32_t And(const EvalFrame& frame, const double* a, const double* b, std::span<double> out);
std::int32_t Or(const EvalFrame& frame, const double* a, const double* b, std::span<double> out);
// 1 unless a reads as exactly 1.
std::int32_t Not(const EvalFrame& frame, const double* a, std::span<double> out);

// Exact comparisons of a with b, no tolerance. A NaN makes every one false but
// kNotEquals, which it makes true.
enum class Comparison { kEquals, kGreaterThan, kLessThan, kGreaterEquals, kLessEquals, kNotEquals };
std::int32_t Compare(const EvalFrame& frame, Comparison comparison, const double* a, const double* b,
                     std::span<double> out);

// a crosses above b at bar i when a > b there and b > a at the last earlier bar
// where they differ (or one is NaN); runs of equal bars are skipped, looking back
// at most first-bar bars. Reads bar i - 1 at the first bar, so the first bar must
// be at least 1. kBelow exchanges a and b.
enum class Crossing { kAbove, kBelow };
std::int32_t Crosses(const EvalFrame& frame, Crossing crossing, const double* a, const double* b,
                     std::span<double> out);

}  // namespace indicators
