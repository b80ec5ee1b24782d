/*
 * Builds a market's label from its symbol and bar type; intraday bars add their size in minutes,
 * with fractions cut off, and range bars their size in points.
 */
#include "core/UtilitiesNumberText.h"
#include "data/GPPricesDerived.h"
#include "platform/WideString.h"

std::wstring GetDescription(const GPPrices& prices) {
  std::wstring text = prices.symbol.Symbol;
  if (!text.empty()) text += L' ';
  text += L'(';
  text += BarTypeName(prices.barType);
  if (prices.barType == kBarIntraday)
    text += platform::FormatW(L", %d min", static_cast<int>(prices.barSize));
  else if (prices.barType == kBarRange)
    text += L", " + FormatSignificant(prices.barSize, 5) + L" point";
  text += L" bars)";
  return text;
}
