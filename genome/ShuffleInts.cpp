/*
 * Scales one generator draw to a fraction or a percent test.
 */
#include "genome/ShuffleInts.h"

#include <utility>

#include "platform/Random.h"

double UnitDraw() { return static_cast<double>(platform::Rand()) / platform::kRandMax; }

bool ChancePercent(double p) { return UnitDraw() * 100.0 <= p; }
