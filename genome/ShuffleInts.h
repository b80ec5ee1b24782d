#pragma once
// Uniform random permutations and draws for the genetic operators, from the
// calling thread's generator only, so that two workers with the same seeds make
// the same strategies.

#include <cstdint>

// A uniform random permutation of [first, last) in place.
void ShuffleInts(std::int32_t* first, std::int32_t* last);

// u = rand() / 32767, uniform on [0, 1].
double UnitDraw();

// An event of probability p percent: a fresh draw u × 100 does not exceed p.
bool ChancePercent(double p);
