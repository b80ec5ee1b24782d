#include "core/RandomInt.h"

#include <utility>

#include <cstdint>

#include "platform/Random.h"

namespace {

// The rule of the genetic operators: one draw spread over a - 0.5 .. b + 0.499999 and
// rounded half up at the first decimal, then clamped. Close to uniform while the
// range does not reach below zero: there a negative x always rounds down.
// The rounding works on x's integer part taken by conversion (x stays far inside
// the 64-bit range), which gives the very values of trunc, floor and ceil without
// a call into the maths library, and picks between rounding up and down without
// a branch: which way a draw goes cannot be foretold.
std::int64_t RoundedDraw(std::int64_t a, std::int64_t b) {
  const double lo = static_cast<double>(a) - 0.5;
  const double r = platform::Rand();
  const double x = r / 32767.0 * ((static_cast<double>(b) + 0.499999) - lo) + lo;
  const std::int64_t whole = static_cast<std::int64_t>(x);  // toward zero
  const double wholeValue = static_cast<double>(whole);
  // The first decimal is 5 or more exactly when ten times the fraction is.
  const bool up = (x - wholeValue) * 10.0 >= 5.0;
  const std::int64_t ceil = whole + (x > wholeValue ? 1 : 0);
  const std::int64_t floor = whole - (x < wholeValue ? 1 : 0);
  const std::int64_t upMask = -static_cast<std::int64_t>(up);  // all ones when up
  std::int64_t result = (ceil & upMask) | (floor & ~upMask);
  // Rounded up, the result is held to b and then to a; rounded down, to a and
  // then to b. For a <= b either order is the clamp to a..b; for a > b they
  // give a and b.
  if (a > b) return up ? a : b;
  result = result < a ? a : result;
  return result > b ? b : result;
}

}  // namespace

int RandomInt(int a, int b) {
  if (a >= 0) return static_cast<int>(RoundedDraw(a, b));
  // Below zero the rule is skewed (for -1..1 it gave 50/17/33 %); drawing over the
  // range moved up to start at 0 gives every value the same share as for a >= 0.
  const std::int64_t width = std::int64_t{b} - a;
  return static_cast<int>(RoundedDraw(0, width) + a);
}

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
