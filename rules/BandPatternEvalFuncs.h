#pragma once
// The evaluation functions of the band, adaptive and pattern indicators. None
// depends on the code type ("Keltner Channel" uses the simple average true range
// under every one).

#include "rules/NodeEvalFunc.h"
#include "rules/RuleTypes.h"

// The first input series and N; the bands also read the real value of their
// last child as the band width.
extern NodeEvalFunc* const EvalStdDev;
extern NodeEvalFunc* const EvalBollinger;
extern NodeEvalFunc* const EvalCCI;  // from the market's high, low and close
extern NodeEvalFunc* const EvalKeltner;

// N, then the look-back cap M (second integer parameter) and the trend parameter
// c (real parameter) of the adaptive ones.
extern NodeEvalFunc* const EvalAdaptVMA;
extern NodeEvalFunc* const EvalZeroLagTrend;
extern NodeEvalFunc* const EvalAdaptZLT;
extern NodeEvalFunc* const EvalInvFisherRSI;
extern NodeEvalFunc* const EvalInvFisherCycle;
extern NodeEvalFunc* const EvalAdaptInvFisherRSI;
extern NodeEvalFunc* const EvalAdaptInvFisherCycle;

extern NodeEvalFunc* const EvalConsecBarsUp;
extern NodeEvalFunc* const EvalConsecBarsDown;
extern NodeEvalFunc* const EvalCongestionCount;
extern NodeEvalFunc* const EvalUlcerIndex;
extern NodeEvalFunc* const EvalRocketRSI;  // N the RSI length, M the smoothing length
extern NodeEvalFunc* const EvalTypicalPrice;
extern NodeEvalFunc* const EvalPivotSupport;  // N the level
extern NodeEvalFunc* const EvalPivotResistance;

// The function of one of these node types; null for any other type.
NodeEvalFunc* BandPatternEvalFunction(GPNodeType type);
