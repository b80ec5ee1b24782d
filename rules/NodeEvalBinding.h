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
