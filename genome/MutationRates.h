#pragma once
// The self-adapting probabilities of the six mutation types that every evolving
// strategy carries: 0 node values, 1 subtree replacement, 2 simplification,
// 3 complication, 4 pruning, 5 growth. Percentages that sum to 100.

#include <cstdint>

#include "core/GPArray.h"

inline constexpr std::int32_t kMutationTypeCount = 6;

// Six equal probabilities, then one adaptation at 50 percent: where every new
// strategy starts. A list that cannot be allocated is left empty, error flag set.
void InitMutationRates(GPArrayF<double>& rates);

// Moves each probability, with chance x percent, by a normal step of standard
// deviation 5 (cut at about two deviations), keeps it within 0..100, then
// normalises the list. Draws from the calling thread's generator.
void AdaptMutationRates(GPArrayF<double>& rates, double x);

// Brings the sum back to 100 in place: an excess is taken from the entries in
// equal shares, a shortfall given to them likewise, an entry never going below 0
// nor above 100; what one entry cannot take or give the others share. Nothing
// for an empty list.
void NormalizeMutationRates(GPArrayF<double>& rates);

// The mutation type that a draw g in 0..100 selects: the type whose slice of the
// cumulative probabilities holds g (type 5 takes everything past the first five).
// A list without six entries (its allocation failed) gives type 0.
std::int32_t RouletteMutationType(const GPArrayF<double>& rates, double g);
