#pragma once
// The evaluation functions of the moving averages, the oscillators and the
// range, directional and volume-flow indicators. Each is written over
// NodeEvalArgs and passes its kernel what the kernel reads; node types whose
// platforms define the indicator differently have one function per platform
// family, and the descriptor table picks one by the build's code type
// (IndicatorEvalFunction).

#include <cstdint>

#include "rules/NodeEvalFunc.h"
#include "rules/RuleTypes.h"

// Moving averages, MACD and TRIX. The AmiBroker MACD and TRIX read the close
// instead of their series child.
extern NodeEvalFunc* const EvalSMA;
extern NodeEvalFunc* const EvalEMA;
extern NodeEvalFunc* const EvalWMA;
extern NodeEvalFunc* const EvalTMA;
extern NodeEvalFunc* const EvalMACD;
extern NodeEvalFunc* const EvalMACD_AFL;
extern NodeEvalFunc* const EvalTRIX;
extern NodeEvalFunc* const EvalTRIX_AFL;
extern NodeEvalFunc* const EvalTRIX_Ninja;

// Momentum, rate of change, stochastics (from the market's high, low and close) and RSI.
extern NodeEvalFunc* const EvalMomentum;
extern NodeEvalFunc* const EvalMomentum_MQL4;
extern NodeEvalFunc* const EvalROC;
extern NodeEvalFunc* const EvalFastK;
extern NodeEvalFunc* const EvalFastD;
extern NodeEvalFunc* const EvalFastD_MQL4;
extern NodeEvalFunc* const EvalFastD_AFL;
extern NodeEvalFunc* const EvalFastD_Ninja;
extern NodeEvalFunc* const EvalSlowD;
extern NodeEvalFunc* const EvalSlowD_MQL4;
extern NodeEvalFunc* const EvalSlowD_AFL;
extern NodeEvalFunc* const EvalSlowD_Ninja;
extern NodeEvalFunc* const EvalRSI;

// True range, directional movement, sliding extremes and volume flow (from the
// market's volume, not the volume child).
extern NodeEvalFunc* const EvalTrueRange;
extern NodeEvalFunc* const EvalATR;
extern NodeEvalFunc* const EvalATR_Ninja;
extern NodeEvalFunc* const EvalDIMinus;
extern NodeEvalFunc* const EvalDIMinus_MQL4;
extern NodeEvalFunc* const EvalDIPlus;
extern NodeEvalFunc* const EvalDIPlus_MQL4;
extern NodeEvalFunc* const EvalDMI;
extern NodeEvalFunc* const EvalADX;
extern NodeEvalFunc* const EvalADX_MQL4;
extern NodeEvalFunc* const EvalLowest;
extern NodeEvalFunc* const EvalHighest;
extern NodeEvalFunc* const EvalAccumDist;
extern NodeEvalFunc* const EvalAccumDistCLV;
extern NodeEvalFunc* const EvalChaikin;
extern NodeEvalFunc* const EvalChaikin_AFL;
extern NodeEvalFunc* const EvalChaikin_Ninja;

// The function of one of these indicators' node types under a code type; null
// for any other type, and for "Chaiken" under MetaTrader, which has none.
NodeEvalFunc* IndicatorEvalFunction(GPNodeType type, std::int32_t codeType);
