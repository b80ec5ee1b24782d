#include "eval/SeriesRows.h"

#include <algorithm>
#include <cstring>

#include "rules/LanePairs.h"
#include "rules/WideLanes.h"

namespace {

using indicators::LaneQuad;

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
    const LaneQuad a = indicators::LoadQuad(from + k), b = indicators::LoadQuad(from + k + 4),
                   c = indicators::LoadQuad(from + k + 8), d = indicators::LoadQuad(from + k + 12);
    std::memcpy(to + k, &a, sizeof a);
    std::memcpy(to + k + 4, &b, sizeof b);
    std::memcpy(to + k + 8, &c, sizeof c);
    std::memcpy(to + k + 12, &d, sizeof d);
  }
  for (; k < n; ++k) to[k] = from[k];
}

// Eight bars to a step; the conversion truncates as the cast does and gives
// the cast's value for what lies outside the whole numbers.
VARKEL_WIDE_LANES void TruncateQuads(const double* from, std::int32_t n, std::int32_t* to) {
  using WholeQuad = std::int32_t __attribute__((vector_size(16)));
  std::int32_t k = 0;
  for (; n - k >= 8; k += 8) {
    const WholeQuad a = __builtin_convertvector(indicators::LoadQuad(from + k), WholeQuad);
    const WholeQuad b = __builtin_convertvector(indicators::LoadQuad(from + k + 4), WholeQuad);
    std::memcpy(to + k, &a, sizeof a);
    std::memcpy(to + k + 4, &b, sizeof b);
  }
  for (; k < n; ++k) to[k] = static_cast<std::int32_t>(from[k]);
}

}  // namespace

void FillRow(double* o, std::int32_t n, double v) {
  if (indicators::WideLanesOn()) {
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
  if (indicators::WideLanesOn()) {
    CopyQuads(from, n, to);
    return;
  }
  if (n > 0) std::memcpy(to, from, sizeof(double) * static_cast<std::size_t>(n));
}

void TruncateRow(const double* from, std::int32_t n, std::int32_t* to) {
  if (indicators::WideLanesOn()) {
    TruncateQuads(from, n, to);
    return;
  }
  // Two bars to an instruction.
  using WholePair = std::int32_t __attribute__((vector_size(8)));
  std::int32_t k = 0;
  for (; n - k >= 2; k += 2) {
    const WholePair w = __builtin_convertvector(indicators::LoadPair(from + k), WholePair);
    std::memcpy(to + k, &w, sizeof w);
  }
  for (; k < n; ++k) to[k] = static_cast<std::int32_t>(from[k]);
}
