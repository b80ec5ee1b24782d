#pragma once
// The evaluation function bound to a node type under a code type.

#include <cstdint>

#include "rules/NodeEvalFunc.h"
#include "rules/RuleTypes.h"

// Null where a type has no function (Constant, None, the price placeholders, the
// spare and custom types, and types whose functions are not bound yet).
NodeEvalFunc* NodeEvalFunction(GPNodeType type, std::int32_t codeType);

// Whether `function` reads its second input series beyond the first element
// (the comparisons, crossings, logic and arithmetic on two series); every other
// function takes only the last child's value. A null function reads nothing.
bool ReadsSecondSeries(NodeEvalFunc* function);

// The series of its market that a function reads besides its inputs, as bits.
// A market need not hold them all (an equity curve has no volumes, a custom
// indicator's market no prices): a function is called only on a market that
// holds every one it reads.
enum MarketSeriesBits : std::uint32_t {
  kReadsOpen = 1,
  kReadsHigh = 2,
  kReadsLow = 4,
  kReadsClose = 8,
  kReadsPrices = kReadsOpen | kReadsHigh | kReadsLow | kReadsClose,
  kReadsVolume = 16,
  kReadsUpDownVolume = 32,  // the up-tick and the down-tick volume
};
std::uint32_t MarketSeriesRead(NodeEvalFunc* function);
