#include "eval/SeriesRows.h"

#include <cstring>

#include "rules/LanePairs.h"
#include "rules/WideLanes.h"

namespace {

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
