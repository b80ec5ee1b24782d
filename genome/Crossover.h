#pragma once
// Crossover of the parts of two strategies: rule trees exchange condition
// subtrees, order lists are cut and recombined, network weights, position
// sizing, bar sizes and mutation probabilities are blended. Every draw comes
// from the calling thread's generator.

#include <cstdint>

#include "core/GPArray.h"
#include "genome/ExitOrderRules.h"
#include "rules/GPNode.h"

class GPMarkets;
class GPSettings;

// Child tree 1 is tree 1 with a condition subtree of tree 2, child tree 2 the
// reverse. Empty parent trees may first be grown (the parents are the caller's
// copies). With must-use indicators the points keep them, else the child's tree
// is mutated instead.
void CrossoverTrees(RuleTree& tree1, RuleTree& tree2, RuleTree& child1, RuleTree& child2, std::int32_t kind,
                    const GPMarkets& markets, const GPSettings& settings);

// Points in A and B whose exchange keeps A's must-use indicators; 1, or 0 after
// making the fallback tree a mutated copy of A. Deterministic.
std::int32_t FindCrossoverPoints(const RuleTree& a, const RuleTree& b, std::int32_t& startA, std::int32_t& lastA,
                                 std::int32_t& sizeA, std::int32_t& startB, std::int32_t& lastB, std::int32_t& sizeB,
                                 RuleTree& fallback, std::int32_t kind, const GPMarkets& markets,
                                 const GPSettings& settings);

// The two children's order lists of one side from the parents' lists.
void CrossoverOrders(const OrderList& a, const OrderList& b, std::int32_t side, OrderList& child1, OrderList& child2,
                     const GPSettings& settings);

// Indicator weights of a child of `inputs` inputs from the parents' weights and
// hidden-node counts.
void CrossoverNNWeights(std::int32_t inputs, std::int32_t hidden1, const GPArrayF<double>& weights1,
                        std::int32_t hidden2, const GPArrayF<double>& weights2, std::int32_t& hidden,
                        GPArrayF<double>& weights, const GPSettings& childSettings);

// The child's position-sizing method and parameter, in its build and strategy settings.
void CrossoverPositionSizing(GPSettings& childBuild, GPSettings& childStrategy, const GPSettings& parent1,
                             const GPSettings& parent2);

// The blended bar size of a child whose parents both searched bar sizes, with the
// child's minimum and increment; `u` weights parent 1's size.
std::int32_t BlendBarSize(std::int32_t size1, std::int32_t size2, double u, std::int32_t minimum,
                          std::int32_t increment);

// Both children's mutation probabilities blended from the parents' and normalised.
void CrossoverMutationRates(const GPArrayF<double>& rates1, const GPArrayF<double>& rates2, GPArrayF<double>& child1,
                            GPArrayF<double>& child2);
