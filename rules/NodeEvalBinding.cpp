#include "rules/NodeEvalBinding.h"

#include "rules/IndicatorEvalFuncs.h"

NodeEvalFunc* NodeEvalFunction(GPNodeType type, std::int32_t codeType) {
  // Each group of node types binds its own functions; more are bound as they are added.
  return IndicatorEvalFunction(type, codeType);
}
