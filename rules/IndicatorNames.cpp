/*
 * Turns an indicator number into display text by a bounds-checked lookup in a constant table,
 * copying the entry into a new string the caller owns.
 */
#include "rules/IndicatorNames.h"

#include <array>

#include "rules/RuleTypes.h"

namespace {

// Order is the contract: kIndexDI is 13, so "DI-/DI+" must stay fourteenth. An extra entry fails
// to compile, but a missing one leaves a null pointer at the end, which must not reach
// std::wstring.
constexpr std::array<const wchar_t*, kIndicatorCount> kNames = {
    L"Simple Mov Ave",       L"Exp Mov Ave",           L"Weighted Mov Ave",     L"Triangular Mov Ave",
    L"MACD",                 L"TRIX",                  L"Momentum",             L"Rate of Change",
    L"Fast K Stochastic",    L"Fast D Stochastic",     L"Slow D Stochastic",    L"RSI",
    L"CCI",                  L"DI-/DI+",               L"DMI",                  L"ADX",
    L"Ave True Range",       L"True Range",            L"Standard Deviation",   L"Bollinger Band",
    L"Keltner Channel",      L"Lowest",                L"Highest",              L"Volume",
    L"Accumulation/Distribution", L"Chaiken",          L"Crosses Above/Below",  L"Price Patterns",
    L"Day of Week",          L"Time of Day",           L"Absolute Value",       L"Adapt Variable MA",
    L"Zero-Lag Trend",       L"Adapt Zero-Lag Trend",  L"Inverse Fisher RSI",   L"Inverse Fisher Cycle",
    L"Adapt Inv Fisher RSI", L"Adapt Inv Fisher Cycle", L"Consecutive Bars Up/Down", L"Congestion Count",
    L"Ulcer Index",          L"RocketRSI",             L"Typical Price",        L"Floor Trader Pivots",
};

}  // namespace

std::wstring IndicatorName(std::int32_t index) {
  // Tested while still signed, since the cast below would turn -1 into a huge subscript.
  if (index < 0 || index >= kIndicatorCount) return {};
  return kNames[static_cast<std::size_t>(index)];
}
