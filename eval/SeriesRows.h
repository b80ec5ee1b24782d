#pragma once
// Whole rows of the rule series written or converted at once: four bars to an
// instruction where the processor has the wide lanes and they are on, else the
// ways that need none. Both give the same values.

#include <cstdint>

// Every element of o[0..n) set to v.
void FillRow(double* o, std::int32_t n, double v);

// to[0..n) = from[0..n); the two do not overlap.
void CopyRow(const double* from, std::int32_t n, double* to);

// to[k] = from[k] truncated to a whole number, as the cast does, for k < n.
void TruncateRow(const double* from, std::int32_t n, std::int32_t* to);
