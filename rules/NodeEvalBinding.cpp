#include "rules/NodeEvalBinding.h"

#include "rules/BandPatternEvalFuncs.h"
#include "rules/IndicatorEvalFuncs.h"
#include "rules/PriceLogicEvalFuncs.h"

NodeEvalFunc* NodeEvalFunction(GPNodeType type, std::int32_t codeType) {
  // Each group of node types binds its own functions; the groups' types do not overlap.
  if (NodeEvalFunc* f = IndicatorEvalFunction(type, codeType)) return f;
  if (NodeEvalFunc* f = PriceLogicEvalFunction(type)) return f;
  return BandPatternEvalFunction(type);
}

bool ReadsSecondSeries(NodeEvalFunc* f) {
  if (f == nullptr) return false;
  for (NodeEvalFunc* reader : {EvalAnd, EvalOr, EvalEquals, EvalNotEquals, EvalGreaterThan, EvalLessThan,
                               EvalGreaterEquals, EvalLessEquals, EvalCrossesAbove, EvalCrossesBelow, EvalMinus,
                               EvalAddPrices, EvalMultiply})
    if (f == reader) return true;
  return false;
}
