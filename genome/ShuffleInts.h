#pragma once
// Uniform random permutations and draws for the genetic operators, from the
// calling thread's generator only, so that two workers with the same seeds make
// the same strategies.

#include <cstdint>

#include "core/RandomInt.h"  // ShuffleInts

// u = rand() / 32767, uniform on [0, 1].
double UnitDraw();

// An event of probability p percent: a fresh draw u × 100 does not exceed p.
bool ChancePercent(double p);
