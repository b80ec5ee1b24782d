#pragma once
// The arithmetic nodes, bar by bar from the first to the last bar; the elements
// before the first bar are zeroed.

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

std::int32_t Minus(const EvalFrame& frame, const double* a, const double* b, std::span<double> out);
std::int32_t AddPrices(const EvalFrame& frame, const double* a, const double* b, std::span<double> out);
std::int32_t Multiply(const EvalFrame& frame, const double* a, const double* b, std::span<double> out);
// The sign bit cleared.
std::int32_t AbsValue(const EvalFrame& frame, const double* a, std::span<double> out);

}  // namespace indicators
