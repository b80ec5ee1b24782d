/*
 * Binds the logic, comparison, arithmetic, price and calendar kernels to the one function type
 * NodeEvalFunc. Small templates and lambdas pick the inputs a kernel needs out of NodeEvalArgs,
 * EvalAdapter turns each into a function, and a constant holds its address. PriceLogicEvalFunction
 * then maps a node type number to one of these constants. Nothing here changes at run time; a
 * further node type needs a constant, its extern line in the header and a case in the switch.
 */
#include "rules/PriceLogicEvalFuncs.h"

#include "rules/ArithmeticNodes.h"
#include "rules/CalendarNodes.h"
#include "rules/LogicNodes.h"
#include "rules/NodeEvalArgs.h"
#include "rules/PriceNodes.h"

namespace {

using namespace indicators;
using Args = NodeEvalArgs;

// The kernel is a template argument, so each one yields a function of its own and no kernel
// pointer has to travel in the arguments. This fits kernels that take two input series and nothing
// else.
template <std::int32_t (*Kernel)(const EvalFrame&, const double*, const double*, std::span<double>)>
std::int32_t OnBoth(const Args& a) {
  return Kernel(a.frame, a.x, a.y.items, a.out);
}

// Compare takes the operator as an ordinary argument; fixing it here gives each operator its own
// function address.
template <Comparison kComparison>
std::int32_t Comparing(const Args& a) {
  return Compare(a.frame, kComparison, a.x, a.y.items, a.out);
}

template <Crossing kCrossing>
std::int32_t Crossed(const Args& a) {
  return Crosses(a.frame, kCrossing, a.x, a.y.items, a.out);
}

template <BarField kField>
std::int32_t Field(const Args& a) {
  return BarSeries(a.frame, a.Bars(), kField, a.out);
}

template <BarField kField>
std::int32_t FieldAgo(const Args& a) {
  // The count goes through as it is, since BarSeriesAgo raises a negative one to 0. With n = 3,
  // element 10 gets the field of bar 7.
  return BarSeriesAgo(a.frame, a.Bars(), kField, a.n, a.out);
}

template <DayValue kValue>
std::int32_t Day(const Args& a) {
  return DayPrice(a.frame, kValue, a.market.dates.items, a.market.barType, a.Bars(), a.out);
}

}  // namespace

// The extern declarations in the header give these const pointers external linkage; without them
// each would be local to this file. Being constinit, they hold their addresses before any dynamic
// initialization runs, so start-up order does not matter to their readers.
constinit NodeEvalFunc* const EvalAnd = &EvalAdapter<OnBoth<And>>;
constinit NodeEvalFunc* const EvalOr = &EvalAdapter<OnBoth<Or>>;
// Not reads one series and so does not fit OnBoth; a lambda without captures can itself be the
// template argument.
constinit NodeEvalFunc* const EvalNot =
    &EvalAdapter<[](const Args& a) { return Not(a.frame, a.x, a.out); }>;
constinit NodeEvalFunc* const EvalEquals = &EvalAdapter<Comparing<Comparison::kEquals>>;
constinit NodeEvalFunc* const EvalNotEquals = &EvalAdapter<Comparing<Comparison::kNotEquals>>;
constinit NodeEvalFunc* const EvalGreaterThan = &EvalAdapter<Comparing<Comparison::kGreaterThan>>;
constinit NodeEvalFunc* const EvalLessThan = &EvalAdapter<Comparing<Comparison::kLessThan>>;
constinit NodeEvalFunc* const EvalGreaterEquals = &EvalAdapter<Comparing<Comparison::kGreaterEquals>>;
constinit NodeEvalFunc* const EvalLessEquals = &EvalAdapter<Comparing<Comparison::kLessEquals>>;
constinit NodeEvalFunc* const EvalCrossesAbove = &EvalAdapter<Crossed<Crossing::kAbove>>;
constinit NodeEvalFunc* const EvalCrossesBelow = &EvalAdapter<Crossed<Crossing::kBelow>>;

constinit NodeEvalFunc* const EvalMinus = &EvalAdapter<OnBoth<Minus>>;
constinit NodeEvalFunc* const EvalAddPrices = &EvalAdapter<OnBoth<AddPrices>>;
constinit NodeEvalFunc* const EvalMultiply = &EvalAdapter<OnBoth<Multiply>>;
constinit NodeEvalFunc* const EvalAbsValue =
    &EvalAdapter<[](const Args& a) { return AbsValue(a.frame, a.x, a.out); }>;

constinit NodeEvalFunc* const EvalOpen = &EvalAdapter<Field<BarField::kOpen>>;
constinit NodeEvalFunc* const EvalHigh = &EvalAdapter<Field<BarField::kHigh>>;
constinit NodeEvalFunc* const EvalLow = &EvalAdapter<Field<BarField::kLow>>;
constinit NodeEvalFunc* const EvalClose = &EvalAdapter<Field<BarField::kClose>>;
constinit NodeEvalFunc* const EvalVolume = &EvalAdapter<Field<BarField::kVolume>>;
constinit NodeEvalFunc* const EvalTicks = &EvalAdapter<[](const Args& a) {
  return Ticks(a.frame, a.market.upVolume.items, a.market.downVolume.items, a.out);
}>;
constinit NodeEvalFunc* const EvalOpenN = &EvalAdapter<FieldAgo<BarField::kOpen>>;
constinit NodeEvalFunc* const EvalHighN = &EvalAdapter<FieldAgo<BarField::kHigh>>;
constinit NodeEvalFunc* const EvalLowN = &EvalAdapter<FieldAgo<BarField::kLow>>;
constinit NodeEvalFunc* const EvalCloseN = &EvalAdapter<FieldAgo<BarField::kClose>>;
constinit NodeEvalFunc* const EvalVolumeN = &EvalAdapter<FieldAgo<BarField::kVolume>>;
// Zero reads no series, so it gets the last bar's index in place of the frame.
constinit NodeEvalFunc* const EvalZero =
    &EvalAdapter<[](const Args& a) { return Zero(a.frame.LastBar(), a.out); }>;

constinit NodeEvalFunc* const EvalTimeOfDay =
    &EvalAdapter<[](const Args& a) { return TimeOfDay(a.frame, a.market.dates.items, a.out); }>;
constinit NodeEvalFunc* const EvalDayOfWeek =
    &EvalAdapter<[](const Args& a) { return DayOfWeek(a.frame, a.market.dates.items, a.out); }>;
constinit NodeEvalFunc* const EvalDayOpen = &EvalAdapter<Day<DayValue::kOpen>>;
constinit NodeEvalFunc* const EvalDayHigh = &EvalAdapter<Day<DayValue::kHigh>>;
constinit NodeEvalFunc* const EvalDayLow = &EvalAdapter<Day<DayValue::kLow>>;
constinit NodeEvalFunc* const EvalDayClose = &EvalAdapter<Day<DayValue::kClose>>;

// Related types need not have neighbouring numbers: Equals is 2 but NotEquals is 70. Type 24 gives
// EvalHighN, which runs BarSeriesAgo on the highs. Gaps such as 7 to 16 reach the null default, so
// test the result before calling it.
NodeEvalFunc* PriceLogicEvalFunction(GPNodeType type) {
  switch (type) {
    case 0: return EvalAnd;
    case 1: return EvalOr;
    case 2: return EvalEquals;
    case 3: return EvalGreaterThan;
    case 4: return EvalLessThan;
    case 5: return EvalGreaterEquals;
    case 6: return EvalLessEquals;
    case 17: return EvalDayOfWeek;
    case 18: return EvalTimeOfDay;
    case 19: return EvalOpen;
    case 20: return EvalHigh;
    case 21: return EvalLow;
    case 22: return EvalClose;
    case 23: return EvalOpenN;
    case 24: return EvalHighN;
    case 25: return EvalLowN;
    case 26: return EvalCloseN;
    case 31: return EvalDayOpen;
    case 32: return EvalDayHigh;
    case 33: return EvalDayLow;
    case 34: return EvalDayClose;
    case 36: return EvalMinus;
    case 37: return EvalAbsValue;
    case 38: return EvalVolume;
    case 39: return EvalVolumeN;
    case 40: return EvalZero;
    case 50: return EvalTicks;
    case 51: return EvalCrossesAbove;
    case 52: return EvalCrossesBelow;
    case 60: return EvalAddPrices;
    case 61: return EvalMultiply;
    case 69: return EvalNot;
    case 70: return EvalNotEquals;
    default: return nullptr;
  }
}
