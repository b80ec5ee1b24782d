#pragma once
// Whole rows of a series filled or copied at once: four elements to an
// instruction where the processor has the wide lanes and they are on, else by
// the library's fill and block copy. Both give the same elements.

#include <cstdint>

namespace indicators {

// Every element of o[0..n) set to v.
void FillRow(double* o, std::int32_t n, double v);

// to[0..n) = from[0..n); the two do not overlap.
void CopyRow(const double* from, std::int32_t n, double* to);

}  // namespace indicators
