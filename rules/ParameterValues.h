#pragma once
// Ranges and random values of the numbers that rules and orders carry, by value
// type: constants, bar shifts, look-backs, amounts and times of day. Every draw
// comes from the calling thread's generator.

#include <cstdint>

#include "rules/RuleTypes.h"

class GPSettings;

// A new random value of the value type. The exit flag selects the exit ranges of
// value types 7, 47 and 48. Types without a rule give the current value back.
double RandomParameterValue(GPValType valType, double current, std::int32_t exitFlag, const GPSettings& settings);

// The range a value of the type may take, widened to contain the current value.
// The kind matters for value types 47 and 48 only: 0 entry, 1 exit, other both.
// The code type picks the time format of value type 3 (HHMMSS for 3, 4 and 8).
void GetValueRange(GPValType valType, std::int32_t kind, const GPSettings& settings, std::int32_t codeType,
                   double current, double& minimum, double& maximum);

// The value moved by a random normal step scaled to its range (within about two
// eighths of a wide range), kept within the range. Not rounded.
double MutateParameterValue(GPValType valType, double value, std::int32_t kind, const GPSettings& settings);

// A points value raised to the next whole tick and to at least one tick.
double RoundUpToTick(double value, double tickSize);
