#pragma once
// Seeds of the workers' random sequences. Normally each worker takes a seed from
// the system's cryptographic source. A fixed base makes a run repeatable: the
// workers then take base, base + 1, ... in the order they start, so a run on one
// worker thread draws the same sequence every time.

#include <cstdint>
#include <optional>

// Sets (or with nullopt clears) the base; the count starts again from it.
void SetFixedWorkerSeed(std::optional<std::uint32_t> base);
// The next fixed seed, or nothing when no base is set.
std::optional<std::uint32_t> NextFixedWorkerSeed();
