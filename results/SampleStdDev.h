#pragma once

#include "core/GPArray.h"

// Sample standard deviation (divisor count - 1); 0 for fewer than two values.
double SampleStdDev(const GPArrayF<double>& values);

// The same for a caller that has already added the values up in order from 0:
// `sum` stands for that first pass over them.
double SampleStdDev(const GPArrayF<double>& values, double sum);
