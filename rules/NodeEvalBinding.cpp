/*
 * Finds the evaluation function of a node type, and tells from fixed lists of function addresses
 * which data such a function touches. The lookup asks three groups in turn and passes on null when
 * none answers. The two queries compare pointers only, so a function in no list counts as reading
 * nothing extra. A new function that reads bars or a whole second series must therefore be entered
 * here too.
 */
#include "rules/NodeEvalBinding.h"

#include "rules/BandPatternEvalFuncs.h"
#include "rules/IndicatorEvalFuncs.h"
#include "rules/PriceLogicEvalFuncs.h"

NodeEvalFunc* NodeEvalFunction(GPNodeType type, std::int32_t codeType) {
  // Each group of node types binds its own functions; the groups' types do not overlap.
  if (NodeEvalFunc* f = IndicatorEvalFunction(type, codeType)) return f;
  // Only the indicator group depends on the code type; this group and the last see the type alone.
  if (NodeEvalFunc* f = PriceLogicEvalFunction(type)) return f;
  return BandPatternEvalFunction(type);
}

std::uint32_t MarketSeriesRead(NodeEvalFunc* f) {
  if (f == nullptr) return 0;
  struct Reader {
    NodeEvalFunc* function;
    std::uint32_t series;
  };
  // Every function that reads the market's bars, with the bars it reads; the
  // functions over the market's bars as a whole read its four prices.
  const Reader readers[] = {
      {EvalOpen, kReadsOpen},
      {EvalOpenN, kReadsOpen},
      {EvalHigh, kReadsHigh},
      {EvalHighN, kReadsHigh},
      {EvalLow, kReadsLow},
      {EvalLowN, kReadsLow},
      {EvalClose, kReadsClose},
      {EvalCloseN, kReadsClose},
      {EvalTRIX_AFL, kReadsClose},
      {EvalMACD_AFL, kReadsClose},
      {EvalVolume, kReadsVolume},
      {EvalVolumeN, kReadsVolume},
      {EvalTicks, kReadsUpDownVolume},
      {EvalAccumDist, kReadsPrices | kReadsVolume},
      {EvalAccumDistCLV, kReadsPrices | kReadsVolume},
      {EvalChaikin, kReadsPrices | kReadsVolume},
      {EvalChaikin_AFL, kReadsPrices | kReadsVolume},
      {EvalChaikin_Ninja, kReadsPrices | kReadsVolume},
  };
  // EvalChaikin, for example, gives 15 | 16 = 31: four prices and the volume.
  for (const Reader& r : readers)
    if (f == r.function) return r.series;
  for (NodeEvalFunc* onBars :
       {EvalDayOpen, EvalDayHigh, EvalDayLow, EvalDayClose, EvalFastK, EvalFastD, EvalFastD_MQL4, EvalFastD_AFL,
        EvalFastD_Ninja, EvalSlowD, EvalSlowD_MQL4, EvalSlowD_AFL, EvalSlowD_Ninja, EvalTrueRange, EvalATR,
        EvalATR_Ninja, EvalDIMinus, EvalDIMinus_MQL4, EvalDIPlus, EvalDIPlus_MQL4, EvalDMI, EvalADX, EvalADX_MQL4,
        EvalCCI, EvalKeltner, EvalCongestionCount, EvalTypicalPrice, EvalPivotSupport, EvalPivotResistance})
    if (f == onBars) return kReadsPrices;
  // Zero makes no demand on the market, so a bar reader missing above could be called on a market
  // without its series.
  return 0;
}

bool ReadsSecondSeries(NodeEvalFunc* f) {
  if (f == nullptr) return false;
  for (NodeEvalFunc* reader : {EvalAnd, EvalOr, EvalEquals, EvalNotEquals, EvalGreaterThan, EvalLessThan,
                               EvalGreaterEquals, EvalLessEquals, EvalCrossesAbove, EvalCrossesBelow, EvalMinus,
                               EvalAddPrices, EvalMultiply})
    if (f == reader) return true;
  return false;
}
