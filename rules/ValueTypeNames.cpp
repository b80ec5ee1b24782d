/*
 * Turns a value type number into display text. Both public functions index one constant table by
 * the number itself, after range tests that keep negative and large numbers away from it; some
 * numbers past the table get text built from the number. The fallbacks differ: a type without a
 * short name gives an empty string, one without a description gives "Constant value".
 */
#include "rules/ValueTypeNames.h"

#include <array>

namespace {

// Both pointers refer to string literals, so a row owns nothing. shortName must not be null, as it
// becomes a wstring untested; description may be.
struct ValueTypeText {
  const wchar_t* shortName;
  const wchar_t* description;  // null: "Constant value"
};

// A row's position is its value type, so inserting a row would relabel every later type. The size
// must match kFirstSpare: with fewer than 49 rows the rest would hold null short names and still
// compile.
constexpr std::array<ValueTypeText, 49> kTexts = {{
    {L"Lookback Length", L"Price pattern look-back length (bars)"},
    {L"Lookback Length", L"Indicator look-back length (bars)"},
    {L"Day of Week", L"Day of week (0 to 6 for Sunday to Saturday)"},
    {L"Time of Day (HHMM)", L"Time of day (HHMM)"},
    {L"Rate of Change", L"Rate of change indicator value"},
    {L"ADX", L"ADX indicator value"},
    {L"Oscillator (0 - 100)", L"Oscillator indicator value (0 to 100)"},
    {L"Multiplier", L"Multiple of price difference (e.g., ATR)"},
    {L"Price Value", nullptr},
    {L"Price Difference", nullptr},
    {L"Volume", nullptr},
    {L"Bool (1/0)", L"True/false value (0 for false; 1 for true)"},
    {L"Variable", nullptr},
    {L"Same as Parent", nullptr},
    {L"Undefined", nullptr},
    {L"Oscillator (-50 - 50)", L"Oscillator indicator value (-50 to 50)"},
    {L"Custom Value", nullptr},  // described as custom indicator 1
    {L"Number Std Dev", L"Number of standard deviations"},
    {L"Specified Integer", nullptr},
    {L"Specified Double", nullptr},
    {L"CCI Value", L"CCI indicator value"},
    {L"Oscillator (-100 - 100)", L"Oscillator indicator value (-100 to 100)"},
    {L"Price Difference", nullptr},
    {L"Accum Dist Value", nullptr},
    {L"Chaiken Value", nullptr},
    {L"Zero", nullptr},
    {L"Momentum Value (MT4)", L"Momentum (MT4) indicator value"},
    {L"N Bars Exit", L"Number of bars to exit after"},
    {L"MM Stop Pct", L"Value of percentage money management stop"},
    {L"MM Stop Size", L"Value of fixed size money management stop per share/contract"},
    {L"Pct Price Change", L"Percentage price change value"},
    {L"Neural Network Weight (-1 to 1)", L"Neural network weight value (-1 to 1)"},
    {L"Trend Param (-5 - 5)", L"TrendParam value for adaptive indicator (-5 to 5)"},
    {L"Max Lookback Length", L"Max look-back length for adaptive indicator (bars)"},
    {L"Inv Fisher Value (-1 to 1)", L"Inverse Fisher transform value (-1 to 1)"},
    {L"Target Size", L"Value of fixed size exit target per share/contract"},
    {L"Target Pct", L"Value of percentage exit target"},
    {L"Price Diff Mult, Entry", L"Multiple of price difference (e.g., ATR); entry"},
    {L"Price Diff Mult, Exits", L"Multiple of price difference (e.g., ATR); exit"},
    {L"Indicator Shift", L"Indicator shift value (bars)"},
    {L"Entry Size", L"Value of fixed size entry (stop/limit) per share/contract"},
    {L"Entry Pct", L"Value of percentage entry (stop/limit)"},
    {L"Number Consec Bars", L"Number of bars of consecutive up/down closes"},
    {L"Congestion Count", L"Number of bars in Congestion Count"},
    {L"Ulcer Index Value", L"Percentage value of Ulcer index"},
    {L"Rocket RSI Std", L"Standard deviation for RocketRSI indicator"},
    {L"Pivot Level", L"Level of floor trader pivot function (1 to 3)"},
    {L"Stop Price Pts", L"Number of points for stop price"},
    {L"Limit Price Pts", L"Number of points for limit price"},
}};

constexpr GPValType kTimeOfDay = 3;
constexpr GPValType kFirstSpare = 49;  // 49-59: "TmpValNode10" to "TmpValNode20"

std::wstring CustomDescription(std::int32_t indicatorNumber) {
  return L"Custom return value for custom indicator " + std::to_wstring(indicatorNumber);
}

}  // namespace

std::wstring ValueTypeShortName(GPValType valType) {
  // The lower bound keeps a negative number from turning into a huge index in the cast.
  if (valType >= 0 && valType < kFirstSpare) return kTexts[static_cast<std::size_t>(valType)].shortName;
  if (valType >= kFirstSpare && valType < kFirstCustomValType)
    return L"TmpValNode" + std::to_wstring(valType - kFirstSpare + 10);
  // Equality, not a range: 61 and above have no short name, though they do have a description.
  if (valType == kFirstCustomValType) return L"CustValType";
  return {};
}

std::wstring ValueTypeDescription(GPValType valType, std::int32_t codeType) {
  // 60 gives custom indicator 1, 61 gives 2, and so on with no upper limit.
  if (valType >= kFirstCustomValType) return CustomDescription(valType - 59);
  // Tested before the table lookup, where the placeholder's null description would end in
  // "Constant value".
  if (valType == kValCustomPlaceholder) return CustomDescription(1);
  // Under these three code types the text includes seconds; under others the table's HHMM text
  // applies.
  if (valType == kTimeOfDay && (codeType == 3 || codeType == 4 || codeType == 8)) return L"Time of day (HHMMSS)";
  if (valType >= 0 && valType < kFirstSpare) {
    const wchar_t* text = kTexts[static_cast<std::size_t>(valType)].description;
    if (text != nullptr) return text;
  }
  // Reached by negative types, the spare types 49 to 59 and rows with a null description.
  return L"Constant value";
}
