/*
 * Turns a node type and a build's code type into the function that evaluates the node. The code
 * type is first reduced to a platform family; the node type then selects either one function
 * shared by all families or one of four by family. The result is a constant pointer or null, so a
 * caller has to test it before calling. No state is kept between calls.
 */
#include "rules/IndicatorEvalFuncs.h"

namespace {

// The platform families whose built-in indicators differ. Code types 0, 1 and 9
// (EasyLanguage) and the platforms without functions of their own (5, 6, 7, 10
// and any other) take the default functions.
enum class Family { kDefault, kMQL4, kAFL, kNinja };

// Any value gives a family, negative or unknown ones included: with node type 10, code type 8
// leads to EvalSlowD_Ninja and code type 9 to EvalSlowD.
Family FamilyOf(std::int32_t codeType) {
  switch (codeType) {
    case 2:
      return Family::kMQL4;
    case 3:
      return Family::kAFL;
    case 4:
    case 8:
      return Family::kNinja;
    default:
      return Family::kDefault;
  }
}

// The function of each family, in the order default, MetaTrader, AmiBroker, NinjaTrader.
NodeEvalFunc* ByFamily(Family family, NodeEvalFunc* standard, NodeEvalFunc* mql4, NodeEvalFunc* afl,
                       NodeEvalFunc* ninja) {
  // All four candidates have the same type, so a swapped pair in a call still compiles and gives
  // one family another's function.
  switch (family) {
    case Family::kMQL4:
      return mql4;
    case Family::kAFL:
      return afl;
    case Family::kNinja:
      return ninja;
    default:
      return standard;
  }
}

}  // namespace

NodeEvalFunc* IndicatorEvalFunction(GPNodeType type, std::int32_t codeType) {
  const Family f = FamilyOf(codeType);
  switch (type) {
    case 7: return EvalSMA;
    case 8: return EvalEMA;
    case 9: return EvalROC;
    case 10: return ByFamily(f, EvalSlowD, EvalSlowD_MQL4, EvalSlowD_AFL, EvalSlowD_Ninja);
    case 11: return EvalRSI;
    // A family without a variant of its own repeats the default function, since null would mean
    // that there is no function.
    case 12: return ByFamily(f, EvalADX, EvalADX_MQL4, EvalADX, EvalADX);
    case 13: return ByFamily(f, EvalATR, EvalATR, EvalATR, EvalATR_Ninja);
    case 14: return EvalTrueRange;
    case 15: return EvalLowest;
    case 16: return EvalHighest;
    case 41: return ByFamily(f, EvalDIMinus, EvalDIMinus_MQL4, EvalDIMinus, EvalDIMinus);
    case 42: return ByFamily(f, EvalDIPlus, EvalDIPlus_MQL4, EvalDIPlus, EvalDIPlus);
    case 43: return EvalDMI;
    case 44: return ByFamily(f, EvalAccumDist, EvalAccumDistCLV, EvalAccumDistCLV, EvalAccumDistCLV);
    // Type 45 under code type 2 gives null just as an unlisted type does, so the caller can't tell
    // the two cases apart.
    case 45: return ByFamily(f, EvalChaikin, nullptr, EvalChaikin_AFL, EvalChaikin_Ninja);
    case 46: return ByFamily(f, EvalMomentum, EvalMomentum_MQL4, EvalMomentum, EvalMomentum);
    case 47: return ByFamily(f, EvalMACD, EvalMACD, EvalMACD_AFL, EvalMACD);
    case 48: return EvalFastK;
    case 49: return ByFamily(f, EvalFastD, EvalFastD_MQL4, EvalFastD_AFL, EvalFastD_Ninja);
    case 57: return EvalWMA;
    case 58: return EvalTMA;
    case 59: return ByFamily(f, EvalTRIX, EvalTRIX, EvalTRIX_AFL, EvalTRIX_Ninja);
    default: return nullptr;
  }
}
