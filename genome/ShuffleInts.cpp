#include "genome/ShuffleInts.h"

#include <utility>

#include "platform/Random.h"

namespace {

// A uniform index in 0..n-1 from as many 15-bit words as n needs, redrawn when
// the draw falls in the biased tail.
std::int32_t UniformBelow(std::int64_t n) {
  constexpr std::int64_t kWord = std::int64_t{platform::kRandMax} + 1;
  std::int64_t span = kWord;
  std::int32_t words = 1;
  while (span < n) {
    span *= kWord;
    ++words;
  }
  const std::int64_t limit = span - span % n;
  std::int64_t r = 0;
  do {
    r = 0;
    for (std::int32_t w = 0; w < words; ++w) r = r * kWord + platform::Rand();
  } while (r >= limit);
  return static_cast<std::int32_t>(r % n);
}

}  // namespace

void ShuffleInts(std::int32_t* first, std::int32_t* last) {
  const std::int64_t n = last - first;
  for (std::int64_t i = 1; i < n; ++i) std::swap(first[i], first[UniformBelow(i + 1)]);
}

double UnitDraw() { return static_cast<double>(platform::Rand()) / platform::kRandMax; }

bool ChancePercent(double p) { return UnitDraw() * 100.0 <= p; }
