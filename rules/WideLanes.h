#pragma once
// Four neighbouring bars to an instruction, for the window kernels whose lanes
// each do exactly what the plain code does for their bar, in the same order.
// Each lane operation rounds alone as its plain counterpart does: the set the
// kernels are compiled for has no fused multiply-add, so none can be formed.
// The kernels that use the lanes are taken only where the processor has them.

#include <cstdint>
#include <cstring>

namespace indicators {

#define VARKEL_WIDE_LANES __attribute__((target("avx")))

using LaneQuad = double __attribute__((vector_size(32)));

// p[0..3], wherever p points.
VARKEL_WIDE_LANES inline LaneQuad LoadQuad(const double* p) {
  LaneQuad v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// |v| of each lane: the sign bit cleared, as fabs does.
VARKEL_WIDE_LANES inline LaneQuad AbsQuad(LaneQuad v) {
  using Bits = std::uint64_t __attribute__((vector_size(32)));
  const std::uint64_t m = 0x7fffffffffffffffULL;
  const Bits mask = {m, m, m, m};
  return reinterpret_cast<LaneQuad>(reinterpret_cast<Bits>(v) & mask);
}

// True where the processor runs the wide lanes and they have not been turned off.
bool WideLanesOn();

// Turns the wide lanes off or back on (where the processor has them) for the
// whole program: tests compare the kernels' two ways with it. Not for use
// while kernels run.
void UseWideLanes(bool on);

}  // namespace indicators
