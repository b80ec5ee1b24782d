#pragma once
// A condition's row converted at once: four bars to an instruction where the
// processor has the wide lanes and they are on, else two. Both give the same
// values.

#include <cstdint>

// to[k] = from[k] truncated to a whole number, as the cast does, for k < n.
void TruncateRow(const double* from, std::int32_t n, std::int32_t* to);
