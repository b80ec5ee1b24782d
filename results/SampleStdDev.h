#pragma once

#include "core/GPArray.h"

// Sample standard deviation (divisor count - 1); 0 for fewer than two values.
double SampleStdDev(const GPArrayF<double>& values);

// The same for a caller that has already added the values up in order from 0:
// `sum` stands for that first pass over them.
double SampleStdDev(const GPArrayF<double>& values, double sum);

// SampleStdDev(values, sum) of lists a and b of `n` values each, held side
// by side (a's j-th value at pairs[2 * j], b's at pairs[2 * j + 1]), and of
// list c, in one pass over them where c is as long: each list's squares are
// still added in its own order, so that each comes out bit for bit.
void SampleStdDevsOfPairs(const double* pairs, std::int32_t n, double sumA, double sumB, const GPArrayF<double>& c,
                          double sumC, double& outA, double& outB, double& outC);
