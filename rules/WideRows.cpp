#include "rules/WideRows.h"

#include <algorithm>
#include <cstring>

#include "rules/WideLanes.h"

namespace indicators {
namespace {

// Sixteen elements to a step, four to a store.
VARKEL_WIDE_LANES void FillQuads(double* o, std::int32_t n, double v) {
  const LaneQuad q = {v, v, v, v};
  std::int32_t k = 0;
  for (; n - k >= 16; k += 16) {
    std::memcpy(o + k, &q, sizeof q);
    std::memcpy(o + k + 4, &q, sizeof q);
    std::memcpy(o + k + 8, &q, sizeof q);
    std::memcpy(o + k + 12, &q, sizeof q);
  }
  for (; k < n; ++k) o[k] = v;
}

// Sixteen elements to a step, four to a load and a store.
VARKEL_WIDE_LANES void CopyQuads(const double* from, std::int32_t n, double* to) {
  std::int32_t k = 0;
  for (; n - k >= 16; k += 16) {
    const LaneQuad a = LoadQuad(from + k), b = LoadQuad(from + k + 4), c = LoadQuad(from + k + 8),
                   d = LoadQuad(from + k + 12);
    std::memcpy(to + k, &a, sizeof a);
    std::memcpy(to + k + 4, &b, sizeof b);
    std::memcpy(to + k + 8, &c, sizeof c);
    std::memcpy(to + k + 12, &d, sizeof d);
  }
  for (; k < n; ++k) to[k] = from[k];
}

}  // namespace

void FillRow(double* o, std::int32_t n, double v) {
  if (WideLanesOn()) {
    FillQuads(o, n, v);
    return;
  }
  // A few by hand, the rest copied in doubling blocks, which the block copy
  // does many elements per step.
  std::int32_t done = std::min(n, 16);
  std::fill_n(o, std::max(done, 0), v);
  while (done < n) {
    const std::int32_t step = std::min(done, n - done);
    std::memcpy(o + done, o, static_cast<std::size_t>(step) * sizeof(double));
    done += step;
  }
}

void CopyRow(const double* from, std::int32_t n, double* to) {
  if (WideLanesOn()) {
    CopyQuads(from, n, to);
    return;
  }
  if (n > 0) std::memcpy(to, from, sizeof(double) * static_cast<std::size_t>(n));
}

}  // namespace indicators
