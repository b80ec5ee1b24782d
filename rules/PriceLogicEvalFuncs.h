#pragma once
// The evaluation functions of the price, time, logic, comparison and arithmetic
// node types. None depends on the code type.

#include "rules/NodeEvalFunc.h"
#include "rules/RuleTypes.h"

extern NodeEvalFunc* const EvalAnd;
extern NodeEvalFunc* const EvalOr;
extern NodeEvalFunc* const EvalNot;
extern NodeEvalFunc* const EvalEquals;
extern NodeEvalFunc* const EvalNotEquals;
extern NodeEvalFunc* const EvalGreaterThan;
extern NodeEvalFunc* const EvalLessThan;
extern NodeEvalFunc* const EvalGreaterEquals;
extern NodeEvalFunc* const EvalLessEquals;
extern NodeEvalFunc* const EvalCrossesAbove;
extern NodeEvalFunc* const EvalCrossesBelow;

extern NodeEvalFunc* const EvalMinus;
extern NodeEvalFunc* const EvalAddPrices;
extern NodeEvalFunc* const EvalMultiply;
extern NodeEvalFunc* const EvalAbsValue;

// The market's own series; the "[N]" ones read N from the first integer parameter.
extern NodeEvalFunc* const EvalOpen;
extern NodeEvalFunc* const EvalHigh;
extern NodeEvalFunc* const EvalLow;
extern NodeEvalFunc* const EvalClose;
extern NodeEvalFunc* const EvalVolume;
extern NodeEvalFunc* const EvalTicks;
extern NodeEvalFunc* const EvalOpenN;
extern NodeEvalFunc* const EvalHighN;
extern NodeEvalFunc* const EvalLowN;
extern NodeEvalFunc* const EvalCloseN;
extern NodeEvalFunc* const EvalVolumeN;
extern NodeEvalFunc* const EvalZero;

// From the bar time stamps (and, for the day values, the market's bar type).
extern NodeEvalFunc* const EvalTimeOfDay;
extern NodeEvalFunc* const EvalDayOfWeek;
extern NodeEvalFunc* const EvalDayOpen;
extern NodeEvalFunc* const EvalDayHigh;
extern NodeEvalFunc* const EvalDayLow;
extern NodeEvalFunc* const EvalDayClose;

// The function of one of these node types; null for any other type.
NodeEvalFunc* PriceLogicEvalFunction(GPNodeType type);
