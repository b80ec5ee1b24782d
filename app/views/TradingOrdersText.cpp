/*
 * Turns a strategy's stored end positions and next-bar orders into display text and changes
 * neither. Both reports read an empty position list as a strategy with no evaluation to show, so
 * orders are listed only once positions exist. They share the helpers that name a market and print
 * a date, and a null strategy gives an empty string.
 */
#include "app/views/TradingOrdersText.h"

#include <vector>

#include "core/UtilitiesNumberText.h"
#include "genome/GPGenome.h"
#include "platform/WideString.h"

namespace {

constexpr wchar_t kIndent[] = L"   ";

// Evaluation markets are used as soon as there is one, otherwise the build markets. The index is
// checked against the list chosen: with two markets, index 2 gives the word "symbol" and reads
// nothing past the end. An unnamed symbol gives the same word.
std::wstring SymbolOf(const GPGenome& strategy, std::int32_t market) {
  const GPMarkets& markets = strategy.EvalMarkets.markets.count > 0 ? strategy.EvalMarkets : strategy.BuildMarkets;
  if (market < 0 || market >= markets.markets.count) return L"symbol";
  const std::wstring& symbol = markets.markets[market].symbol.Symbol;
  return symbol.empty() ? L"symbol" : symbol;
}

bool DateValid(const platform::DateTime& date) { return date.GetStatus() == platform::DateTime::Valid; }

// The # flags drop leading zeros, so a date reads like 3/5/2024 9:05:00 AM.
std::wstring DateText(const platform::DateTime& date) { return date.Format(L"%#m/%#d/%Y %#I:%M:%S %p"); }

const wchar_t* KindName(std::int32_t kind) {
  switch (kind) {
    case 0: return L"Long";
    case 1: return L"Short";
    case 3: return L"Reversal";
    default: return L"Flat";
  }
}

}  // namespace

std::wstring OpenPositionsText(const GPGenome* strategy) {
  if (strategy == nullptr) return {};
  if (strategy->EndPositions.count == 0)
    return std::wstring(kIndent) + L"Orders not available. Evaluate strategy or Reload chart to update.\r\n";
  std::wstring text;
  for (const TradePosInfo& position : strategy->EndPositions) {
    text += SymbolOf(*strategy, position.market);
    text += DateValid(position.date) ? L", " + DateText(position.date) + L":\r\n" : std::wstring(L":\r\n");
    text += kIndent;
    text += KindName(position.position);
    // Kind 2 is the flat case, which KindName reaches through its default; it has no quantity or
    // entry price to print.
    if (position.position == 2) {
      text += L"\r\n\r\n";
    } else {
      text += L" " + FormatSignificant(position.quantity, 6) + L" shares/contracts from " +
              platform::FormatW(L"%.7g", position.entryPrice) + L"\r\n\r\n";
    }
  }
  return text;
}

std::wstring NewOrdersText(const GPGenome* strategy) {
  if (strategy == nullptr) return {};
  if (strategy->EndPositions.count == 0) return std::wstring(kIndent) + L"Not available.\r\n";
  if (strategy->NextBarOrders.count == 0) return std::wstring(kIndent) + L"None\r\n";
  // An exit at market supersedes the other exits of its market.
  std::vector<const TradeOrder*> shown;
  for (const TradeOrder& order : strategy->NextBarOrders) {
    bool superseded = false;
    // Only exits with a nonzero price kind can be dropped. The inner loop compares market indexes,
    // so a market exit in market 0 leaves the exits of market 1 listed.
    if (order.category == 1 && order.priceKind != 0) {
      for (const TradeOrder& other : strategy->NextBarOrders)
        if (other.category == 1 && other.priceKind == 0 && other.marketIndex == order.marketIndex) superseded = true;
    }
    if (!superseded) shown.push_back(&order);
  }
  std::wstring text;
  for (const TradeOrder* order : shown) {
    const std::wstring symbol = SymbolOf(*strategy, order->marketIndex);
    const TradePosInfo* position = nullptr;
    // The null test keeps the first position found for the market. It supplies only the date;
    // without a valid one the heading is the symbol alone.
    for (const TradePosInfo& p : strategy->EndPositions)
      if (p.market == order->marketIndex && position == nullptr) position = &p;
    text += position != nullptr && DateValid(position->date) ? symbol + L", " + DateText(position->date) + L":\r\n"
                                                             : symbol + L":\r\n";
    text += kIndent + order->GetText(symbol) + L"\r\n\r\n";
  }
  return text;
}
