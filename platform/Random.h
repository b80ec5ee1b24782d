#pragma once
// The C library's rand() contract with the state kept per thread, so that each
// worker draws its own reproducible sequence from its own seed.

#include <cstdint>
#include <optional>

namespace platform {

inline constexpr int kRandMax = 32767;

namespace detail {
// The calling thread's state, read inline: the operators draw several times per node.
extern constinit thread_local std::uint32_t randState;
}  // namespace detail

// Next value of the calling thread's sequence, 0..kRandMax. A thread that never
// seeded starts as if seeded with 1.
inline int Rand() {
  detail::randState = detail::randState * 214013u + 2531011u;
  return static_cast<int>((detail::randState >> 16) & 0x7FFFu);
}

// Restarts the calling thread's sequence; other threads are not affected.
void SeedRand(std::uint32_t seed);

// A seed from the system's cryptographic source, or nothing when that source
// cannot be read (the caller then falls back to a seed of its own).
std::optional<std::uint32_t> CryptoSeed();

}  // namespace platform
