// The code of one rule-tree node in a MetaTrader 4 strategy, with the strategy
// inputs its constants become.

#include "core/UtilitiesNumberText.h"
#include "data/BarTypes.h"
#include "data/GPMarkets.h"
#include "genome/IntegerPart.h"
#include "genome/NodeTexts.h"
#include "genome/SideInputTypes.h"
#include "platform/WideString.h"

namespace {

// Value types kept as integer inputs; 17 (standard deviations) is one only in
// MQL4. 18 and 19 are written as literals; everything else is a real input.
bool IsIntegerInputType(GPValType t, std::int32_t codeType) {
  switch (t) {
    case 0: case 1: case 2: case 3: case 11: case 27: case 33: case 39: case 42: case 43: case 46:
      return true;
    case 17:
      return codeType == 2;
    default:
      return false;
  }
}

// Secondary-series prices in MQL4 read another chart: the bar-indexed series
// functions take the market's symbol and timeframe in place of NULL, 0.
const wchar_t* SecondarySeriesText(GPNodeType type) {
  switch (type) {
    case 19: return L"iOpen(NULL, 0, 1)";
    case 20: return L"iHigh(NULL, 0, 1)";
    case 21: return L"iLow(NULL, 0, 1)";
    case 22: return L"iClose(NULL, 0, 1)";
    case 23: return L"iOpen(NULL, 0, IndInput1 + 1)";
    case 24: return L"iHigh(NULL, 0, IndInput1 + 1)";
    case 25: return L"iLow(NULL, 0, IndInput1 + 1)";
    case 26: return L"iClose(NULL, 0, IndInput1 + 1)";
    case 31: return L"iDayOpen(NULL, 0)";
    case 32: return L"iDayHigh(NULL, 0)";
    case 33: return L"iDayLow(NULL, 0)";
    case 34: return L"iDayClose(NULL, 0)";
    case 38: return L"iVolume(NULL, 0, 1)";
    case 39: return L"iVolume(NULL, 0, IndInput1 + 1)";
    default: return nullptr;
  }
}

void ReplaceAll(std::wstring& text, std::wstring_view from, const std::wstring& to) {
  for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::wstring SecondaryMarketCode(const GPNode& node, const std::wstring& typeCode, const GPMarkets& markets) {
  std::wstring text = typeCode;
  if (const wchar_t* replacement = SecondarySeriesText(node.nodeType)) text = replacement;
  const std::int32_t m = markets.FindMarketForSeries(node.dataSeries, -1);
  if (m < 0) return text;
  const MarketData& market = markets.GetMarket(m);
  // The symbol comes from the user's data and lands inside a string literal.
  const std::wstring chart = platform::FormatW(L"\"%ls\", %ls", EscapeMQLString(market.symbol.Symbol).c_str(),
                                               MQLPeriodConstant(market.barType, IntegerPart(market.barSize)).c_str());
  ReplaceAll(text, L"NULL, 0", chart);
  return text;
}

void SetFlag(GPArrayF<std::int32_t>& flags, std::int32_t n, std::int32_t flag) {
  if (n < 1) return;
  if (flags.count < n) flags.SetSize(n);
  if (flags.count >= n) flags[n - 1] = flag;
}

}  // namespace

std::wstring GetMQLCode(const GPNode& node, const std::wstring& typeCode, std::int32_t side, GPArrayF<std::int32_t>& intInputs,
                        GPArrayF<double>& realInputs, GPArrayF<std::int32_t>& realSideFlags,
                        GPArrayF<GPValType>& intInputTypes, GPArrayF<GPValType>& realInputTypes,
                        std::int32_t strategySides, std::int32_t buildSides, std::int32_t symmetry,
                        std::int32_t codeType, std::int32_t exitFlag, const GPMarkets& markets) {
  if (node.nodeType != kNodeConstant) {
    if (codeType == 2 && node.dataSeries != 0 && node.dataSeries != 20)
      return SecondaryMarketCode(node, typeCode, markets);
    return typeCode;
  }
  const GPValType t = node.valType;
  const double v = node.value;
  if (t == 18) return platform::FormatW(L"%d", IntegerPart(v));
  if (t == 19) return FormatFixedDecimals(v, 4);
  const bool sideSpecific =
      (side == 0 || side == 1) && strategySides == 2 && buildSides == 2 && (symmetry == 0 || KeepsSideInputs(t));
  const wchar_t* sideLetter = side == 0 ? L"L" : L"S";
  if (IsIntegerInputType(t, codeType)) {
    std::int32_t value = IntegerPart(v);
    // AFL and NinjaScript take times of day as HHMMSS.
    if (t == 3 && (codeType == 3 || codeType == 4 || codeType == 8)) value = IntegerPart(100.0 * value);
    intInputs.Add(value);
    intInputTypes.Add(t);
    const std::int32_t n = intInputs.count;
    return sideSpecific ? platform::FormatW(L"N%ls%d", sideLetter, n) : platform::FormatW(L"N%d", n);
  }
  realInputs.Add(v);
  realInputTypes.Add(t == 7 ? (exitFlag != 0 ? 38 : 37) : t);
  const std::int32_t n = realInputs.count;
  SetFlag(realSideFlags, n, sideSpecific ? 1 : 0);
  return sideSpecific ? platform::FormatW(L"X%ls%d", sideLetter, n) : platform::FormatW(L"X%d", n);
}
