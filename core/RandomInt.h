#pragma once

#include <cstdint>
// Random integers for the genetic operators, drawn from the calling thread's
// generator (platform/Random.h), so each worker's sequence follows its own seed.

// An integer in a..b, every value about equally likely; one draw of the generator.
// For a > b the result is a or b.
int RandomInt(int a, int b);

// a % b, the remainder of truncating division (it has the sign of a); 0 when b is 0.
int Modulo(int a, int b);

// A uniform random permutation of [first, last) in place, from the calling
// thread's generator.
void ShuffleInts(std::int32_t* first, std::int32_t* last);
