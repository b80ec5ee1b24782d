#pragma once

#include <bit>
#include <cstdint>

#include "platform/Random.h"
// Random integers for the genetic operators, drawn from the calling thread's
// generator (platform/Random.h), so each worker's sequence follows its own seed.

// An integer in a..b, every value about equally likely; one draw of the generator.
// For a > b the result is a or b. Inline at every call: the operators draw
// several times per node, most often over a range known where they call.
[[gnu::always_inline]] inline int RandomInt(int a, int b);

// a % b, the remainder of truncating division (it has the sign of a); 0 when b is 0.
int Modulo(int a, int b);

// A uniform random permutation of [first, last) in place, from the calling
// thread's generator.
void ShuffleInts(std::int32_t* first, std::int32_t* last);

namespace core_detail {

// The draws r (0..32767) for which r times the reciprocal of 32767 is not
// r / 32767 (bit r of `off`), and whether the quotient lies above the product
// (bit r of `above`): then it is the double next to the product.
struct UnitFractionFixes {
  std::uint64_t off[512];
  std::uint64_t above[512];
};
extern const UnitFractionFixes kUnitFractionFixes;

// r / 32767.0, bit for bit, without a division: the growth of random trees takes
// a draw per node and a division per draw would be a tenth of its time.
inline double UnitFraction(int r) {
  constexpr double kReciprocal = 1.0 / 32767.0;
  const double product = r * kReciprocal;
  const auto word = static_cast<std::uint32_t>(r) >> 6;
  const auto bit = static_cast<std::uint32_t>(r) & 63u;
  const auto off = static_cast<std::int64_t>((kUnitFractionFixes.off[word] >> bit) & 1u);
  const auto above = static_cast<std::int64_t>((kUnitFractionFixes.above[word] >> bit) & 1u);
  // Draws that need the fix are above zero, where neighbouring doubles differ by one in their bits.
  return std::bit_cast<double>(std::bit_cast<std::int64_t>(product) + off * (2 * above - 1));
}

// The rule of the genetic operators for a draw whose fraction of the generator's
// range is `unit`: spread over a - 0.5 .. b + 0.499999 and rounded half up at the
// first decimal, then clamped. Close to uniform while the range does not reach
// below zero: there a negative x always rounds down.
// The rounding works on x's integer part taken by conversion (x stays far inside
// the 64-bit range), which gives the very values of trunc, floor and ceil without
// a call into the maths library, and picks between rounding up and down without
// a branch: which way a draw goes cannot be foretold.
// Also worked out by the compiler, for the table below.
constexpr std::int64_t RoundedValue(std::int64_t a, std::int64_t b, double unit) {
  const double lo = static_cast<double>(a) - 0.5;
  const double x = unit * ((static_cast<double>(b) + 0.499999) - lo) + lo;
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

inline std::int64_t RoundedDraw(std::int64_t a, std::int64_t b) {
  return RoundedValue(a, b, UnitFraction(platform::Rand()));
}

// The rule's value only grows with the draw, so over a range it is told by the
// draws where it steps up. Those are kept for the ranges random growth draws
// from all the time (candidate picks from 0, percentages from 1): a lookup costs
// half of the arithmetic.
inline constexpr std::int32_t kTabledWidth = 128;  // values of a tabled range, at most
struct DrawSteps {
  // Row n (n values) starts at first[n] and holds n + 1 draws: entry k is the
  // least draw that gives the k-th value above the range's start or more
  // (entry 0 is 0, entry n the end of the generator's range).
  std::uint16_t first[kTabledWidth + 1];
  std::uint16_t steps[2][kTabledWidth * (kTabledWidth + 3) / 2];  // by the range's start, 0 or 1
};
extern const DrawSteps kDrawSteps;

// The rule over a .. a + n - 1 for a of 0 or 1 and 1 <= n <= kTabledWidth. The
// draw's share of n, taken by a shift, is the value or the one below it (the
// rule spreads the draws over a little more than n), so one step tells which;
// a test compares every draw of every tabled range with the rule.
inline int TabledDraw(int a, int n) {
  const int r = platform::Rand();
  const std::uint16_t* row = kDrawSteps.steps[a] + kDrawSteps.first[n];
  const int k = (r * n) >> 15;
  return a + k + (r >= row[k + 1] ? 1 : 0);
}

}  // namespace core_detail

[[gnu::always_inline]] inline int RandomInt(int a, int b) {
  if (a >= 0) {
    if (a <= 1 && b >= a && b - a < core_detail::kTabledWidth) return core_detail::TabledDraw(a, b - a + 1);
    return static_cast<int>(core_detail::RoundedDraw(a, b));
  }
  // Below zero the rule is skewed (for -1..1 it gave 50/17/33 %); drawing over the
  // range moved up to start at 0 gives every value the same share as for a >= 0.
  const std::int64_t width = std::int64_t{b} - a;
  return static_cast<int>(core_detail::RoundedDraw(0, width) + a);
}
