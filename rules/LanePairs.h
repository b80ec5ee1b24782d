#pragma once
// The values of two neighbouring bars handled by one instruction, for kernels
// that sum several bars' windows side by side: each lane does exactly what the
// plain sum of its bar does, in the same order, so the results stay the same.

#include <cstdint>
#include <cstring>

namespace indicators {

using LanePair = double __attribute__((vector_size(16)));

// p[0] and p[1], wherever p points.
inline LanePair LoadPair(const double* p) {
  LanePair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// |v| of each lane: the sign bit cleared, as fabs does.
inline LanePair AbsPair(LanePair v) {
  using Bits = std::uint64_t __attribute__((vector_size(16)));
  const Bits mask = {0x7fffffffffffffffULL, 0x7fffffffffffffffULL};
  return reinterpret_cast<LanePair>(reinterpret_cast<Bits>(v) & mask);
}

}  // namespace indicators
