/*
 * Turns sizing methods, sizing parameters and market data into display text by branching on their
 * codes, with no state kept between calls. MarketDescriptionOf only unpacks a symbol record for
 * MarketDescription, which appends symbol, bar type, bar size and data series in that order.
 */
#include "genome/GenomeTexts.h"

#include "core/UtilitiesLocale.h"
#include "core/UtilitiesNumberText.h"
#include "data/BarTypes.h"
#include "data/SymbolData.h"
#include "genome/IntegerPart.h"
#include "platform/LocaleUser.h"
#include "platform/WideString.h"

std::wstring PositionSizingMethodName(std::int32_t method) {
  static constexpr const wchar_t* kNames[] = {L"Fixed size",  L"Constant value", L"Percentage of equity",
                                              L"Fixed fractional", L"Fixed ratio", L"Fixed equity per share"};
  // Guards the index into kNames, so the upper bound must grow with the table.
  if (method < 0 || method > 5) return {};
  return kNames[method];
}

std::wstring FormatPositionSizingParam(std::int32_t method, double value) {
  const std::uint32_t locale = platform::UserDefaultLocaleId();
  switch (method) {
    case 0:
      return FormatLocaleNumber(value, 0, 0, locale);
    // The percentage does not use the locale id, unlike the other two branches.
    case 2: case 3:
      return FormatFixedDecimals(value, 3) + L"%";
    default:
      return FormatLocaleNumber(value, 1, 1, locale);
  }
}

std::wstring MarketDescription(std::int32_t symbolType, const std::wstring& symbol, std::int32_t barType,
                               double barSize, std::int32_t dataSeries) {
  std::wstring text = symbol;
  if (!text.empty()) text += L' ';
  // Returning here means that bar type, size and series have no effect on an equity curve's text.
  if (symbolType == kSymbolEquityCurve) return text + L"(Equity Curve)";
  const std::wstring barName = BarTypeName(barType);
  text += L"(" + (barName.empty() ? BarTypeName(kBarUnknown) : barName);
  if (barType == kBarIntraday)
    text += platform::FormatW(L", %d min", IntegerPart(barSize));
  else if (barType == kBarRange)
    text += L", " + FormatSignificant(barSize, 5) + L" point";
  text += L" bars)";
  // The series is zero-based but shown from one: 2 gives "Data3".
  if (dataSeries == 0)
    text += L", Primary (Data1)";
  else if (dataSeries != 20)
    text += platform::FormatW(L", Data%d", dataSeries + 1);
  return text;
}

std::wstring MarketDescriptionOf(const SymbolData& symbol, std::int32_t barType, double barSize,
                                 std::int32_t dataSeries) {
  return MarketDescription(symbol.SymbolType, symbol.Symbol, barType, barSize, dataSeries);
}
