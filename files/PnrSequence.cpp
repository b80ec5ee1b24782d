/*
 * Holds a strategy's trades and renders them as the comma-separated text that goes with the .pnr
 * file. Reset and AddTrade keep the counts, run starts and last index in step with the trade list,
 * so trades should be added through them. TradesFileColumns then picks the columns from the data,
 * and ComposeTradesFileBytes writes the rows in that order.
 */
#include "files/PnrSequence.h"

#include <algorithm>

#include "core/UtilitiesNumberText.h"
#include "files/StrategyExportText.h"

namespace {

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// The product reads the quoted fields without unescaping, so a symbol cannot carry
// a quote, a separator or a line break there: those become '_' and the line keeps
// its columns.
std::wstring SafeSymbol(const std::wstring& symbol) {
  std::wstring safe = symbol;
  std::replace_if(safe.begin(), safe.end(), [](wchar_t c) { return c == L'"' || c == L',' || c == L'\r' || c == L'\n'; },
                  L'_');
  return safe;
}

std::wstring Price(double value) { return Quoted(FormatSignificantMin2Decimals(value, 7, 0)); }
std::wstring Money(double value) { return Quoted(FormatSignificantMin2Decimals(value, 7, 1)); }

// A cleared net profit or risk flag yields a formatted zero and an unknown code an empty field, so
// the row keeps its number of columns either way.
std::wstring Column(const Trade& t, std::int32_t code, bool riskCounted) {
  switch (code) {
    case kColSymbol: return Quoted(SafeSymbol(t.symbol));
    case kColEntryTime: return Quoted(UsDateTimeText(t.entryTime));
    case kColEntryPrice: return Price(t.entryPrice);
    case kColExitTime: return Quoted(UsDateTimeText(t.exitTime));
    case kColExitPrice: return Price(t.exitPrice);
    case kColStopPrice: return Price(t.stopPrice);
    case kColDirection: return std::to_wstring(t.direction);
    case kColNetProfit: return Money(t.hasNetProfit != 0 ? t.netProfit : 0.0);
    case kColRisk: return Money(t.hasRisk != 0 && riskCounted ? t.risk : 0.0);
    case kColQuantity: return std::to_wstring(t.quantity);
    default: return std::wstring();
  }
}

}  // namespace

// A negative n is treated as 0, and lastIndex is -1 while there are no trades.
void Sequence::Reset(std::int32_t n) {
  trades.clear();
  runStarts.clear();
  secondCount = 0;
  lastIndex = -1;
  capacity = n > 0 ? n : 0;
  trades.reserve(static_cast<std::size_t>(capacity));
}

void Sequence::AddTrade(const Trade& trade) {
  trades.push_back(trade);
  lastIndex = static_cast<std::int32_t>(trades.size()) - 1;
  secondCount = static_cast<std::int32_t>(trades.size());
  runStarts.push_back(lastIndex);
  // Capacity is the stored figure, not the vector's own; it grows only when more trades arrive
  // than Reset was told of.
  if (capacity < secondCount) capacity = secondCount;
}

// The order of this list is the order of the fields. Trades with symbols and risk but no stops
// give the codes 10, 0, 1, 2, 3, 5, 6, 7, 8.
std::vector<std::int32_t> TradesFileColumns(const Sequence& sequence) {
  const auto any = [&](auto test) { return std::any_of(sequence.trades.begin(), sequence.trades.end(), test); };
  std::vector<std::int32_t> columns;
  if (any([](const Trade& t) { return !t.symbol.empty(); })) columns.push_back(kColSymbol);
  columns.insert(columns.end(), {kColEntryTime, kColEntryPrice, kColExitTime, kColExitPrice});
  if (any([](const Trade& t) { return t.hasStop != 0; })) columns.push_back(kColStopPrice);
  columns.insert(columns.end(), {kColDirection, kColNetProfit});
  if (any([](const Trade& t) { return t.hasRisk != 0; })) columns.push_back(kColRisk);
  columns.push_back(kColQuantity);
  return columns;
}

std::string ComposeTradesFileBytes(const Sequence& sequence, const std::vector<std::int32_t>& columns) {
  std::wstring text;
  for (std::size_t i = 0; i < sequence.trades.size(); ++i) {
    // AddTrade keeps secondCount equal to the number of trades, so this is true for every row
    // unless the count was lowered separately.
    const bool riskCounted = static_cast<std::int64_t>(i) < sequence.secondCount;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) text += L',';
      text += Column(sequence.trades[i], columns[c], riskCounted);
    }
    text += L"\r\n";
  }
  std::string bytes = NarrowToLowBytes(text);
  bytes.push_back('\0');  // the product's reader expects the closing zero byte
  return bytes;
}
