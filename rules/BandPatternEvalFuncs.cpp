/*
 * Puts indicator kernels with differing parameter lists behind the one function type NodeEvalFunc
 * and picks among them by node type. EvalAdapter takes a callable over Args as its template
 * argument; the small templates and lambdas here unpack the frame, series, lengths and shift in
 * the order a kernel expects and hand back its result code. Each pointer's kernel is fixed at
 * compile time, so the one choice left for run time is the switch at the end. Nothing here holds
 * changing state.
 */
#include "rules/BandPatternEvalFuncs.h"

#include "rules/AdaptiveAverages.h"
#include "rules/BandIndicators.h"
#include "rules/BarPatterns.h"
#include "rules/InverseFisher.h"
#include "rules/NodeEvalArgs.h"
#include "rules/PivotPoints.h"
#include "rules/RocketRSI.h"
#include "rules/UlcerIndex.h"

namespace {

using namespace indicators;
using Args = NodeEvalArgs;

// Fits only a kernel with exactly this parameter list; one that also needs a width, a bar move or
// price bars gets its own wrapper below.
template <std::int32_t (*Kernel)(const EvalFrame&, const double*, std::int32_t, std::int32_t, std::span<double>)>
std::int32_t OnLength(const Args& a) {
  return Kernel(a.frame, a.x, a.n, a.shift, a.out);
}

// The length a.n and the look-back cap a.m are neighbours of the same type, so swapping them would
// still compile.
template <std::int32_t (*Kernel)(const EvalFrame&, const double*, std::int32_t, std::int32_t, double, std::int32_t,
                                 std::span<double>)>
std::int32_t Adaptive(const Args& a) {
  return Kernel(a.frame, a.x, a.n, a.m, a.real, a.shift, a.out);
}

template <BarMove kMove>
std::int32_t Consecutive(const Args& a) {
  return ConsecBars(a.frame, a.x, kMove, a.shift, a.out);
}

template <PivotSide kSide>
std::int32_t PivotLevel(const Args& a) {
  return Pivot(a.frame, a.Bars(), kSide, a.n, a.shift, a.out);
}

}  // namespace

// The header's extern declarations give these const pointers external linkage, which a const at
// namespace scope otherwise lacks. constinit sets them before any dynamic initialisation, so
// start-up code in other sources can already read them.
constinit NodeEvalFunc* const EvalStdDev = &EvalAdapter<OnLength<StdDev>>;
constinit NodeEvalFunc* const EvalBollinger = &EvalAdapter<[](const Args& a) {
  return Bollinger(a.frame, a.x, a.n, a.LastChildValue(), a.shift, a.out);
}>;
constinit NodeEvalFunc* const EvalCCI =
    &EvalAdapter<[](const Args& a) { return CCI(a.frame, a.Bars(), a.n, a.shift, a.out); }>;
constinit NodeEvalFunc* const EvalKeltner = &EvalAdapter<[](const Args& a) {
  return Keltner(a.frame, a.Bars(), a.x, a.n, a.LastChildValue(), a.shift, a.out);
}>;

constinit NodeEvalFunc* const EvalAdaptVMA = &EvalAdapter<Adaptive<AdaptVMA>>;
constinit NodeEvalFunc* const EvalZeroLagTrend = &EvalAdapter<OnLength<ZeroLagTrend>>;
constinit NodeEvalFunc* const EvalAdaptZLT = &EvalAdapter<Adaptive<AdaptZLT>>;
constinit NodeEvalFunc* const EvalInvFisherRSI = &EvalAdapter<OnLength<InvFisherRSI>>;
constinit NodeEvalFunc* const EvalInvFisherCycle = &EvalAdapter<OnLength<InvFisherCycle>>;
constinit NodeEvalFunc* const EvalAdaptInvFisherRSI = &EvalAdapter<Adaptive<AdaptInvFisherRSI>>;
constinit NodeEvalFunc* const EvalAdaptInvFisherCycle = &EvalAdapter<Adaptive<AdaptInvFisherCycle>>;

constinit NodeEvalFunc* const EvalConsecBarsUp = &EvalAdapter<Consecutive<BarMove::kUp>>;
constinit NodeEvalFunc* const EvalConsecBarsDown = &EvalAdapter<Consecutive<BarMove::kDown>>;
constinit NodeEvalFunc* const EvalCongestionCount =
    &EvalAdapter<[](const Args& a) { return CongestionCount(a.frame, a.Bars(), a.shift, a.out); }>;
constinit NodeEvalFunc* const EvalUlcerIndex = &EvalAdapter<OnLength<UlcerIndex>>;
constinit NodeEvalFunc* const EvalRocketRSI =
    &EvalAdapter<[](const Args& a) { return RocketRSI(a.frame, a.x, a.n, a.m, a.shift, a.out); }>;
constinit NodeEvalFunc* const EvalTypicalPrice =
    &EvalAdapter<[](const Args& a) { return TypicalPrice(a.frame, a.Bars(), a.shift, a.out); }>;
constinit NodeEvalFunc* const EvalPivotSupport = &EvalAdapter<PivotLevel<PivotSide::kSupport>>;
constinit NodeEvalFunc* const EvalPivotResistance = &EvalAdapter<PivotLevel<PivotSide::kResistance>>;

NodeEvalFunc* BandPatternEvalFunction(GPNodeType type) {
  switch (type) {
    case 53: return EvalStdDev;
    case 54: return EvalBollinger;
    case 55: return EvalCCI;
    case 56: return EvalKeltner;
    case 62: return EvalAdaptVMA;
    case 63: return EvalZeroLagTrend;
    case 64: return EvalAdaptZLT;
    case 65: return EvalInvFisherRSI;
    case 66: return EvalInvFisherCycle;
    case 67: return EvalAdaptInvFisherRSI;
    case 68: return EvalAdaptInvFisherCycle;
    case 71: return EvalConsecBarsUp;
    case 72: return EvalConsecBarsDown;
    case 73: return EvalCongestionCount;
    case 74: return EvalUlcerIndex;
    case 75: return EvalRocketRSI;
    case 76: return EvalTypicalPrice;
    case 77: return EvalPivotSupport;
    case 78: return EvalPivotResistance;
    // The numbers have gaps: 57 to 61, 69 and 70 also end here, so the result needs a null test
    // before it is called.
    default: return nullptr;
  }
}
