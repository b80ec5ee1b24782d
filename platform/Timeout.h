#pragma once
// Time limits of the waiting operations, in milliseconds.

#include <cstdint>

namespace platform {

// Waits without a time limit. A time-out of 0 only tests the state.
inline constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

}  // namespace platform
