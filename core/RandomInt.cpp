#include "core/RandomInt.h"

#include <utility>

#include <cstdint>

#include "platform/Random.h"

namespace core_detail {

namespace {

constexpr UnitFractionFixes FindUnitFractionFixes() {
  UnitFractionFixes fixes{};
  constexpr double kReciprocal = 1.0 / 32767.0;
  for (int r = 0; r <= platform::kRandMax; ++r) {
    const double quotient = r / 32767.0;
    const double product = r * kReciprocal;
    if (quotient == product) continue;
    fixes.off[r >> 6] |= std::uint64_t{1} << (r & 63);
    if (quotient > product) fixes.above[r >> 6] |= std::uint64_t{1} << (r & 63);
  }
  return fixes;
}

// The least draw from `from` on whose value over a..b is `value` or more.
constexpr int FirstDrawReaching(std::int64_t a, std::int64_t b, std::int64_t value, int from) {
  const auto valueOf = [&](int r) { return RoundedValue(a, b, r / 32767.0); };
  // Start near the step, where an even spread would put it, and walk to it.
  const std::int64_t n = b - a + 1;
  int r = static_cast<int>((value - a) * platform::kRandMax / n);
  if (r < from) r = from;
  while (r > from && valueOf(r - 1) >= value) --r;
  while (r <= platform::kRandMax && valueOf(r) < value) ++r;
  return r;
}

constexpr DrawSteps FindDrawSteps() {
  DrawSteps table{};
  int start = 0;
  for (int n = 1; n <= kTabledWidth; ++n) {
    table.first[n] = static_cast<std::uint16_t>(start);
    for (int a = 0; a < 2; ++a) {
      std::uint16_t* row = table.steps[a] + start;
      row[0] = 0;
      for (int k = 1; k < n; ++k)
        row[k] = static_cast<std::uint16_t>(FirstDrawReaching(a, a + n - 1, a + k, row[k - 1]));
      row[n] = platform::kRandMax + 1;
    }
    start += n + 1;
  }
  return table;
}

}  // namespace

// Worked out by the compiler, whose arithmetic on doubles is the machine's
// (a test compares every draw with the division at run time).
constinit const UnitFractionFixes kUnitFractionFixes = FindUnitFractionFixes();
// The same (a test compares every draw of every tabled range with the rule).
constinit const DrawSteps kDrawSteps = FindDrawSteps();

}  // namespace core_detail

int Modulo(int a, int b) {
  if (b == 0 || b == -1) return 0;  // no remainder to take (and INT_MIN % -1 would trap)
  return a % b;
}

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
