/*
 * Turns a node type into the source text that calls it on a chosen trading platform. Built-in
 * types are looked up in a table with one row per type and one column per platform family, after a
 * check for the texts that older file schemas need. Custom types take the code statement stored
 * with their indicator, which is wrapped in an iCustom call for MQL4. NodeTypeCodeText is the
 * entry that handles both kinds and hands each to its own path. Placeholders such as IndInput1 and
 * IndShift stay in the returned text for the caller to fill. All functions depend only on their
 * arguments and the constant table, so the order of calls does not matter.
 */
#include "rules/CodeTemplates.h"

#include <array>

#include "data/CustInd.h"
#include "data/CustIndStatement.h"
#include "rules/CodeTypeQueries.h"

namespace {

// These two have the texts that depend on the file schema. The numbers must stay equal to the row
// positions in kTemplates, since OldFileTemplate is asked first and would otherwise replace the
// text of another type.
constexpr GPNodeType kNodeAccumDist = 44;
constexpr GPNodeType kNodeStdDev = 53;

// One row per built-in type. A null TradeStation 2000i or NinjaTrader 8 text means
// "as the family's first member".
struct TemplateRow {
  // Also serves as the text for TradeStation 2000i where that column is null, and for every code
  // type the switch in NodeCodeTemplate does not name. It therefore must not be null.
  const wchar_t* easyLanguage;
  // Set only where the older language differs: rows 13, 53 and 58. In row 53, for example, StdDev
  // takes two inputs while the newer StandardDev takes a third.
  const wchar_t* ts2000i;
  // MQL4 counts bars back from the running bar 0, so fixed reads start at the finished bar 1. In
  // row 23 a lag of 2 becomes Open[2 + 1], which is bar 3. There is no fallback for this column,
  // so each row needs a text or kUnknown.
  const wchar_t* mql4;
  // AFL's Ref looks back with a negative offset, hence the minus sign in the lagged rows: a lag of
  // 3 in row 26 gives Ref(C, -3).
  const wchar_t* afl;
  // Lagged reads add BTAdjust to the index, whereas a bare name such as Close is the whole series
  // and can be passed to an indicator.
  const wchar_t* ninja;
  // Set only in rows 17 and 56. Row 17 casts the day to double instead of int, and row 56 passes
  // the second and third inputs in the opposite order.
  const wchar_t* ninja8;
};

// Marks a platform that has no text for the type. It is returned like any other template, without
// an error, so a caller that must not emit it has to compare the text itself.
constexpr const wchar_t* kUnknown = L" UNKNOWN_INDICATOR ";

// The two null columns fall back to the EasyLanguage and NinjaTrader texts, which are this same
// text, so all six platforms agree.
constexpr TemplateRow Same(const wchar_t* text) { return {text, nullptr, text, text, text, nullptr}; }

// The position in the array is the node type, so rows may not be moved or left out. A row missing
// at the end would still compile but hold null pointers, which cannot be made into a string.
// Inputs must be filled by name and not by position: row 54 gives IndInput2 before IndInput3 in
// EasyLanguage but after it for NinjaTrader. Some texts leave out inputs that others use, as row
// 59 does with IndInput1 in AFL. Operators carry their own spaces so they can be set between two
// operands.
constexpr std::array<TemplateRow, kBuiltInNodeTypes> kTemplates = {{
    /* 0 */ {L" and ", nullptr, L" && ", L" AND ", L" && ", nullptr},
    /* 1 */ {L" or ", nullptr, L" || ", L" OR ", L" || ", nullptr},
    /* 2 */ {L" = ", nullptr, L" == ", L" == ", L" == ", nullptr},
    /* 3 */ Same(L" > "),
    /* 4 */ Same(L" < "),
    /* 5 */ Same(L" >= "),
    /* 6 */ Same(L" <= "),
    /* 7 */ {L"Average(IndInput1, IndInput2)", nullptr, L"iMA(NULL, 0, IndInput2, 0, MODE_SMA, IndInput1, IndShift)",
             L"MA(IndInput1, IndInput2)", L"SMA(IndInput1, IndInput2)", nullptr},
    /* 8 */ {L"XAverage(IndInput1, IndInput2)", nullptr, L"iMA(NULL, 0, IndInput2, 0, MODE_EMA, IndInput1, IndShift)",
             L"EMA(IndInput1, IndInput2)", L"EMA(IndInput1, IndInput2)", nullptr},
    /* 9 */ {L"RateOfChange(IndInput1, IndInput2)", nullptr, kUnknown, L"QW_ROC(IndInput1, IndInput2)",
             L"QW_ROC(IndInput1, IndInput2)", nullptr},
    /* 10 */ {L"SlowD(IndInput1)", nullptr,
              L"iStochastic(NULL, 0, IndInput1, 3, 3, MODE_EMA, 0, MODE_SIGNAL, IndShift)", L"StochD(IndInput1)",
              L"Stochastics(3, IndInput1, 3)", nullptr},
    /* 11 */ {L"RSI(IndInput1, IndInput2)", nullptr, L"iRSI(NULL, 0, IndInput2, IndInput1, IndShift)",
              L"RSIa(IndInput1, IndInput2)", L"RSI(IndInput1, IndInput2, 2 * IndInput2 - 1)", nullptr},
    /* 12 */ {L"ADX(IndInput1)", nullptr, L"iADX(NULL, 0, IndInput1, PRICE_CLOSE, MODE_MAIN, IndShift)",
              L"ADX(IndInput1)", L"ADX(IndInput1)", nullptr},
    /* 13 */ {L"AvgTrueRange(IndInput1)", L"Average(TrueRange, IndInput1)", L"iATR(NULL, 0, IndInput1, IndShift)",
              L"MA(ATR(1), IndInput1)", L"ATR(IndInput1)", nullptr},
    /* 14 */ {L"TrueRange", nullptr, L"iATR(NULL, 0, 1, IndShift)", L"ATR(1)", L"ATR(1)", nullptr},
    /* 15 */ {L"Lowest(IndInput1, IndInput2)", nullptr, L"Low[iLowest(NULL, 0, IndInput1, IndInput2, IndShift)]",
              L"LLV(IndInput1, IndInput2)", L"MIN(IndInput1, IndInput2)", nullptr},
    /* 16 */ {L"Highest(IndInput1, IndInput2)", nullptr, L"High[iHighest(NULL, 0, IndInput1, IndInput2, IndShift)]",
              L"HHV(IndInput1, IndInput2)", L"MAX(IndInput1, IndInput2)", nullptr},
    /* 17 */ {L"DayOfWeek(date)", nullptr, L"TimeDayOfWeek(Time[1])", L"DayOfWeek()",
              L"(int)(Time[BTAdjust].DayOfWeek)", L"(double)(Time[BTAdjust].DayOfWeek)"},
    /* 18 */ {L"Time", nullptr, L"TimeHHMM(1)", L"BarTimes", L"ToTime(Time[BTAdjust])", nullptr},
    /* 19 */ {L"O", nullptr, L"Open[1]", L"O", L"Open", nullptr},
    /* 20 */ {L"H", nullptr, L"High[1]", L"H", L"High", nullptr},
    /* 21 */ {L"L", nullptr, L"Low[1]", L"L", L"Low", nullptr},
    /* 22 */ {L"C", nullptr, L"Close[1]", L"C", L"Close", nullptr},
    /* 23 */ {L"O[IndInput1]", nullptr, L"Open[IndInput1 + 1]", L"Ref(O, -IndInput1)", L"Open[IndInput1 + BTAdjust]",
              nullptr},
    /* 24 */ {L"H[IndInput1]", nullptr, L"High[IndInput1 + 1]", L"Ref(H, -IndInput1)", L"High[IndInput1 + BTAdjust]",
              nullptr},
    /* 25 */ {L"L[IndInput1]", nullptr, L"Low[IndInput1 + 1]", L"Ref(L, -IndInput1)", L"Low[IndInput1 + BTAdjust]",
              nullptr},
    /* 26 */ {L"C[IndInput1]", nullptr, L"Close[IndInput1 + 1]", L"Ref(C, -IndInput1)",
              L"Close[IndInput1 + BTAdjust]", nullptr},
    /* 27 */ Same(L""),
    /* 28 */ Same(L""),
    /* 29 */ {L"Price", nullptr, kUnknown, L"Price", L"Price", nullptr},
    /* 30 */ {L"Price[IndInput1]", nullptr, kUnknown, L"Ref(Price, -IndInput1)", L"Price[IndInput1 + BTAdjust]",
              nullptr},
    /* 31 */ {L"OpenD(0)", nullptr, L"DayOpen()", L"QW_DayO()", L"CurrentDayOHL().CurrentOpen", nullptr},
    /* 32 */ {L"HighD(0)", nullptr, L"DayHigh()", L"QW_DayH()", L"CurrentDayOHL().CurrentHigh", nullptr},
    /* 33 */ {L"LowD(0)", nullptr, L"DayLow()", L"QW_DayL()", L"CurrentDayOHL().CurrentLow", nullptr},
    /* 34 */ {L"CloseD(1)", nullptr, L"DayClose()", L"QW_DayC()", L"PriorDayOHLC().PriorClose", nullptr},
    /* 35 */ {L"PriceD(1)", nullptr, kUnknown, L"PriceD()", L"PriceD()", nullptr},
    /* 36 */ Same(L" - "),
    /* 37 */ {L"AbsValue(IndInput1)", nullptr, L"MathAbs(IndInput1)", L"Abs(IndInput1)", L"Math.Abs(IndInput1)",
              nullptr},
    /* 38 */ {L"Volume", nullptr, L"Volume[1]", L"Volume", L"Volume", nullptr},
    /* 39 */ {L"Volume[IndInput1]", nullptr, L"Volume[IndInput1 + 1]", L"Ref(Volume, -IndInput1)",
              L"Volume[IndInput1 + BTAdjust]", nullptr},
    /* 40 */ Same(L"0"),
    /* 41 */ {L"DMIMinus(IndInput1)", nullptr, L"iADX(NULL, 0, IndInput1, PRICE_CLOSE, MODE_MINUSDI, IndShift)",
              L"MDI(IndInput1)", L"DM(IndInput1).DiMinus", nullptr},
    /* 42 */ {L"DMIPlus(IndInput1)", nullptr, L"iADX(NULL, 0, IndInput1, PRICE_CLOSE, MODE_PLUSDI, IndShift)",
              L"PDI(IndInput1)", L"DM(IndInput1).DiPlus", nullptr},
    /* 43 */ {L"DMI(IndInput1)", nullptr, kUnknown, kUnknown, L"QW_DMI(IndInput1)", nullptr},
    /* 44 */ {L"AccumDist(IndInput1)", nullptr, L"iAD(NULL, 0, IndShift)", L"AccDist()", L"ADL()", nullptr},
    /* 45 */ {L"ChaikinOsc(IndInput1, IndInput2, IndInput3)", nullptr, kUnknown, L"Chaikin(IndInput2, IndInput3)",
              L"ChaikinOscillator(IndInput2, IndInput3)", nullptr},
    /* 46 */ {L"Momentum(IndInput1, IndInput2)", nullptr, L"iMomentum(NULL, 0, IndInput2, IndInput1, IndShift)",
              L"QW_Momentum(IndInput1, IndInput2)", L"Momentum(IndInput1, IndInput2)", nullptr},
    /* 47 */ {L"MACD(IndInput1, IndInput2, IndInput3)", nullptr,
              L"iMACD(NULL, 0, IndInput2, IndInput3, 1, IndInput1, MODE_MAIN, IndShift)", L"MACD(IndInput2, IndInput3)",
              L"MACD(IndInput1, IndInput2, IndInput3, IndInput2)", nullptr},
    /* 48 */ {L"FastK(IndInput1)", nullptr, kUnknown, kUnknown, L"StochasticsFast(3, IndInput1).K", nullptr},
    /* 49 */ {L"FastD(IndInput1)", nullptr,
              L"iStochastic(NULL, 0, IndInput1, 3, 3, MODE_EMA, 0, MODE_MAIN, IndShift)", L"StochK(IndInput1)",
              L"StochasticsFast(3, IndInput1).D", nullptr},
    /* 50 */ {L"Ticks", nullptr, kUnknown, kUnknown, L"Bars.TickCount", nullptr},
    /* 51 */ {L" crosses above ", nullptr, kUnknown, L"Cross(IndInput1, IndInput2)",
              L"CrossAbove(IndInput1, IndInput2, 1)", nullptr},
    /* 52 */ {L" crosses below ", nullptr, kUnknown, L"Cross(IndInput2, IndInput1)",
              L"CrossBelow(IndInput1, IndInput2, 1)", nullptr},
    /* 53 */ {L"StandardDev(IndInput1, IndInput2, 1)", L"StdDev(IndInput1, IndInput2)",
              L"iStdDev(NULL, 0, IndInput2, 0, MODE_SMA, IndInput1, IndShift)", L"StDev(IndInput1, IndInput2)",
              L"StdDev(IndInput1, IndInput2)", nullptr},
    /* 54 */ {L"BollingerBand(IndInput1, IndInput2, IndInput3)", nullptr,
              L"iBands(NULL, 0, IndInput2, IndInput3, 0, IndInput1, MODE_LOWER, IndShift)",
              L"BBandTop(IndInput1, IndInput2, IndInput3)", L"Bollinger(IndInput1, IndInput3, IndInput2).Upper", nullptr},
    /* 55 */ {L"CCI(IndInput1)", nullptr, L"iCCI(NULL, 0, IndInput1, PRICE_TYPICAL, IndShift)", L"CCI(IndInput1)",
              L"CCI(IndInput1)", nullptr},
    /* 56 */ {L"KeltnerChannel(IndInput1, IndInput2, IndInput3)", nullptr, kUnknown, kUnknown,
              L"QW_Keltner(IndInput1, IndInput3, IndInput2).Upper", L"QW_Keltner(IndInput1, IndInput2, IndInput3).Upper"},
    /* 57 */ {L"WAverage(IndInput1, IndInput2)", nullptr, L"iMA(NULL, 0, IndInput2, 0, MODE_LWMA, IndInput1, IndShift)",
              L"WMA(IndInput1, IndInput2)", L"WMA(IndInput1, IndInput2)", nullptr},
    /* 58 */ {L"TriAverage(IndInput1, IndInput2)", L"TRIAverage(IndInput1, IndInput2)", kUnknown, kUnknown,
              L"TMA(IndInput1, IndInput2)", nullptr},
    /* 59 */ {L"TRIX(IndInput1, IndInput2)", nullptr, kUnknown, L"TRIX(IndInput2)", L"TRIX(IndInput1, IndInput2, 3)",
              nullptr},
    /* 60 */ Same(L" + "),
    /* 61 */ Same(L" * "),
    /* 62 */ {L"AdaptiveVMA(IndInput1, IndInput2, IndInput3, IndInput4)", nullptr,
              L"iCustom(NULL, 0, \"AdaptiveVMA\", IndInput1, IndInput2, IndInput3, IndInput4, 0, IndShift)",
              L"AdaptiveVMA(IndInput1, IndInput2, IndInput3, IndInput4)",
              L"QW_AdaptVMA(IndInput1, IndInput2, IndInput3, IndInput4)", nullptr},
    /* 63 */ {L"ZLTrend(IndInput1, IndInput2)", nullptr, L"iCustom(NULL, 0, \"ZLTrend\", IndInput1, IndInput2, 0, IndShift)",
              L"ZLTrend(IndInput1, IndInput2)", L"QW_ZLTrend(IndInput1, IndInput2)", nullptr},
    /* 64 */ {L"AdaptiveZLT(IndInput1, IndInput2, IndInput3, IndInput4)", nullptr,
              L"iCustom(NULL, 0, \"AdaptiveZLT\", IndInput1, IndInput2, IndInput3, IndInput4, 0, IndShift)",
              L"AdaptiveZLT(IndInput1, IndInput2, IndInput3, IndInput4)",
              L"QW_AdaptZLT(IndInput1, IndInput2, IndInput3, IndInput4)", nullptr},
    /* 65 */ {L"InvFisherRSI(IndInput1, IndInput2)", nullptr,
              L"iCustom(NULL, 0, \"InvFisherRSI\", IndInput1, IndInput2, 0, IndShift)", L"InvFisherRSI(IndInput1, IndInput2)",
              L"QW_InvFisherRSI(IndInput1, IndInput2)", nullptr},
    /* 66 */ {L"InvFisherCycle(IndInput1, IndInput2)", nullptr,
              L"iCustom(NULL, 0, \"InvFisherCycle\", IndInput1, IndInput2, 0, IndShift)",
              L"InvFisherCycle(IndInput1, IndInput2)", L"QW_InvFisherCycle(IndInput1, IndInput2)", nullptr},
    /* 67 */ {L"AdaptiveIRSI(IndInput1, IndInput2, IndInput3, IndInput4)", nullptr,
              L"iCustom(NULL, 0, \"AdaptiveIRSI\", IndInput1, IndInput2, IndInput3, IndInput4, 0, IndShift)",
              L"AdaptiveIRSI(IndInput1, IndInput2, IndInput3, IndInput4)",
              L"QW_AdaptIRSI(IndInput1, IndInput2, IndInput3, IndInput4)", nullptr},
    /* 68 */ {L"AdaptiveICyc(IndInput1, IndInput2, IndInput3, IndInput4)", nullptr,
              L"iCustom(NULL, 0, \"AdaptiveICyc\", IndInput1, IndInput2, IndInput3, IndInput4, 0, IndShift)",
              L"AdaptiveICyc(IndInput1, IndInput2, IndInput3, IndInput4)",
              L"QW_AdaptICyc(IndInput1, IndInput2, IndInput3, IndInput4)", nullptr},
    /* 69 */ Same(L"IndInput1"),
    /* 70 */ {L" <> ", nullptr, L" != ", L" != ", L" != ", nullptr},
    /* 71 */ {L"QW_ConsecBarsUp(IndInput1)", nullptr, L"iCustom(NULL, 0, \"QW_ConsecBarsUp\", IndInput1, 0, IndShift)",
              L"QW_ConsecBarsUp(IndInput1)", L"QW_ConsecBarsUp(IndInput1)", nullptr},
    /* 72 */ {L"QW_ConsecBarsDn(IndInput1)", nullptr, L"iCustom(NULL, 0, \"QW_ConsecBarsDn\", IndInput1, 0, IndShift)",
              L"QW_ConsecBarsDn(IndInput1)", L"QW_ConsecBarsDn(IndInput1)", nullptr},
    /* 73 */ {L"QW_CongestCount", nullptr, L"iCustom(NULL, 0, \"QW_CongestCount\", 0, IndShift)", L"QW_CongestCount()",
              L"QW_CongestCount()", nullptr},
    /* 74 */ {L"UlcerIndex(IndInput1, IndInput2)", nullptr,
              L"iCustom(NULL, 0, \"QW_UlcerIndex\", IndInput1, IndInput2, 0, IndShift)",
              L"QW_UlcerIndex(IndInput1, IndInput2)", L"QW_UlcerIndex(IndInput1, IndInput2)", nullptr},
    /* 75 */ {L"QW_RocketRSI(IndInput1, IndInput2, IndInput3)", nullptr,
              L"iCustom(NULL, 0, \"QW_RocketRSI\", IndInput1, IndInput2, IndInput3, 0, IndShift)",
              L"QW_RocketRSI(IndInput1, IndInput2, IndInput3)", L"QW_RocketRSI(IndInput1, IndInput2, IndInput3)", nullptr},
    /* 76 */ {L"TypicalPrice", nullptr, L"iCustom(NULL, 0, \"TypicalPrice\", 0, IndShift)", L"TypicalPrice()",
              L"Typical", nullptr},
    /* 77 */ {L"QW_PivotS(IndInput1)", nullptr, L"iCustom(NULL, 0, \"QW_PivotS\", IndInput1, 0, IndShift)",
              L"QW_PivotS(IndInput1)", L"QW_PivotS(IndInput1)", nullptr},
    /* 78 */ {L"QW_PivotR(IndInput1)", nullptr, L"iCustom(NULL, 0, \"QW_PivotR\", IndInput1, 0, IndShift)",
              L"QW_PivotR(IndInput1)", L"QW_PivotR(IndInput1)", nullptr},
}};

// The texts of old files, for the EasyLanguage code types only; null when none applies.
const wchar_t* OldFileTemplate(GPNodeType type, std::int32_t codeType, std::int32_t schema, std::int32_t intraday) {
  // Other languages use the table whatever the schema, so the old texts below cannot reach them.
  if (!IsEasyLanguageCode(codeType)) return nullptr;
  // The limit is inclusive: schema 11000 still gets the fixed series and 11001 gets the table's
  // AccumDist(IndInput1). The old text holds no placeholder, so the choice between Ticks and
  // Volume has to be made here from `intraday`.
  if (type == kNodeAccumDist && schema <= 11000) return intraday != 0 ? L"AccumDist(Ticks)" : L"AccumDist(Volume)";
  // Up to schema 14100 the third argument is an input of the node, where the table now has a fixed
  // 1. TradeStation 2000i is left out because its StdDev takes two arguments, and it goes on to
  // its own column.
  if (type == kNodeStdDev && schema <= 14100 && codeType != kCodeTS2000i)
    return L"StandardDev(IndInput1, IndInput2, IndInput3)";
  return nullptr;
}

}  // namespace

// Returns the template of a built-in type and an empty string for any other number. An empty
// result is not proof of a bad type, because rows 27 and 28 are empty as well.
std::wstring NodeCodeTemplate(GPNodeType type, std::int32_t codeType, std::int32_t schema, std::int32_t intraday) {
  if (type < 0 || type >= kBuiltInNodeTypes) return {};
  // This has to come before the table, which holds only the current texts. A null answer means the
  // schema makes no difference for this type and language.
  if (const wchar_t* old = OldFileTemplate(type, codeType, schema, intraday)) return old;
  const TemplateRow& row = kTemplates[static_cast<std::size_t>(type)];
  switch (codeType) {
    case kCodeTS2000i:
      // For type 7 the column is null and the EasyLanguage Average text is used; for type 13 the
      // column's own Average(TrueRange, IndInput1) is returned.
      return row.ts2000i != nullptr ? row.ts2000i : row.easyLanguage;
    case kCodeMQL4:
      return row.mql4;
    case kCodeAFL:
      return row.afl;
    case kCodeNT7:
      return row.ninja;
    case kCodeNT8:
      // Falls back to the NinjaTrader 7 text, so a change to that column also changes NinjaTrader
      // 8 in every row without a text of its own.
      return row.ninja8 != nullptr ? row.ninja8 : row.ninja;
    default:  // TradeStation, MultiCharts and the platforms without texts of their own
      return row.easyLanguage;
  }
}

// Splits the type numbers into three ranges: built-in types go to the table, custom types to their
// indicator's statement, and negative numbers or those in the gap between the two give an empty
// string. Schema and `intraday` have no effect on custom types.
std::wstring NodeTypeCodeText(GPNodeType type, std::int32_t codeType, std::int32_t schema, std::int32_t intraday,
                              const GPArray<CustInd>& customIndicators) {
  if (type >= 0 && type < kBuiltInNodeTypes) return NodeCodeTemplate(type, codeType, schema, intraday);
  // Negative types leave here too, so n below cannot be negative and needs only the upper test.
  if (type < kFirstCustomNodeType) return {};
  const std::int32_t n = type - kFirstCustomNodeType;
  // A custom type whose indicator is not in the list gets the undefined text and not an empty one,
  // so it stays visible in the generated code.
  if (n >= customIndicators.count) return std::wstring(kUndefinedCustomText);
  return CustomIndicatorCode(customIndicators[n].CodeStatement, codeType);
}

std::wstring CustomIndicatorCode(std::wstring_view text, std::int32_t codeType) {
  // MQL4 can be sent on before the test because MakeICustomText makes the same test itself. A
  // statement that is not an indicator call therefore gives the undefined text on every platform.
  if (codeType == kCodeMQL4) return MakeICustomText(text);
  if (!IsIndicatorCallStatement(text)) return std::wstring(kUndefinedCustomText);
  return std::wstring(text);
}

// Rewrites a call as iCustom with the indicator's name in quotes: Foo(1, 2) becomes iCustom(NULL,
// 0, "Foo", 1, 2, 0, IndShift). The last two arguments are the output line, fixed at 0, and the
// bar shift.
std::wstring MakeICustomText(std::wstring_view text) {
  if (!IsIndicatorCallStatement(text)) return std::wstring(kUndefinedCustomText);
  // The whole text is the name until a pair of brackets is found, so a statement without brackets
  // is quoted as it stands.
  std::wstring name(text);
  std::wstring parameters;
  const std::size_t open = text.find(L'(');
  if (open != std::wstring_view::npos) {
    // The search starts at the opening bracket and stops at the first closing one, so the
    // parameters end there.
    const std::size_t close = text.find(L')', open);
    if (close != std::wstring_view::npos) {
      // In Foo(1, 2) the brackets stand at 3 and 8, so 8 - 3 - 1 = 4 characters are taken from
      // position 4, giving "1, 2" without the brackets.
      parameters = text.substr(open + 1, close - open - 1);
      // Text after the closing bracket is joined to the name and not dropped. This is built from
      // `text`, which is still unchanged, and not from `name`.
      name = std::wstring(text.substr(0, open)) + std::wstring(text.substr(close + 1));
    }
  }
  // Empty brackets, as in Foo(), leave no parameters and take the shorter form below. Using this
  // form for them would put an empty argument between two commas.
  if (!parameters.empty()) return L"iCustom(NULL, 0, \"" + name + L"\", " + parameters + L", 0, IndShift)";
  return L"iCustom(NULL, 0, \"" + name + L"\", 0, IndShift)";
}
