#pragma once

#include "core/GPArray.h"

// Sample standard deviation (divisor count - 1); 0 for fewer than two values.
double SampleStdDev(const GPArrayF<double>& values);
