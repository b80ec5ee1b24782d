#pragma once
// The evaluation function bound to a node type under a code type.

#include <cstdint>

#include "rules/NodeEvalFunc.h"
#include "rules/RuleTypes.h"

// Null where a type has no function (Constant, None, the price placeholders, the
// spare and custom types, and types whose functions are not bound yet).
NodeEvalFunc* NodeEvalFunction(GPNodeType type, std::int32_t codeType);
