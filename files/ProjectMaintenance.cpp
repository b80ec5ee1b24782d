// Keeping a project consistent with its environment: the node-descriptor table
// for its settings, the market dates against the data files, the chart records
// and the symbols the symbol library lacks.

#include <cmath>
#include <string>
#include <vector>

#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/SymbolLib.h"
#include "files/CVarkelDoc.h"
#include "platform/Timeout.h"
#include "platform/UserPrompts.h"
#include "rules/NodeDescTable.h"

using platform::DateTime;

namespace {

// Half a second as a fraction of a day, 0.5 / 86400. Dates closer than this count as equal, which
// absorbs rounding in the floating-point values.
constexpr double kHalfSecondDays = 5.787037037037037e-06;

// Two dates that are both invalid do not match.
bool SameDate(const DateTime& a, const DateTime& b) {
  return a.GetStatus() == DateTime::Valid && b.GetStatus() == DateTime::Valid &&
         std::fabs(a.Value() - b.Value()) < kHalfSecondDays;
}

// The first market whose own date is valid and equal to the set's date, or -1.
std::int32_t MarketMatching(const GPMarkets& set, const DateTime& date, bool start) {
  if (date.GetStatus() != DateTime::Valid) return -1;
  for (std::int32_t i = 0; i < set.markets.count; ++i)
    if (SameDate(start ? set.markets[i].startDate : set.markets[i].endDate, date)) return i;
  return -1;
}

}  // namespace

void CVarkelDoc::RebuildNodeDescriptors(const GPSettings& projectSettings) {
  // The table is rebuilt before the members of both result lists refresh their descriptors, so
  // that the refresh follows the new settings.
  NodeDescTable.Rebuild(fileVersion, projectSettings, true);
  for (GPPopulation* population : {&buildResults, &topResults})
    for (GPGenome& member : population->members) member.UpdateNodeDescs();
}

std::int32_t CVarkelDoc::ClampMarketDates(std::int32_t build) {
  GPMarkets& set = build != 0 ? buildMarkets : evalMarkets;
  // The matches have to be found before any market is clamped, because clamping can move the very
  // dates being compared.
  const std::int32_t startMarket = MarketMatching(set, set.startDate, true);
  const std::int32_t endMarket = MarketMatching(set, set.endDate, false);
  if (set.markets.count == 0) return 0;
  std::int32_t changed = 0;
  for (MarketData& market : set.markets)
    if (market.ClampDatesToFile(DataFolderList) != 0) changed = 1;
  if (changed == 0) return 0;
  // The set's date follows the market it was equal to, the first one if several share it. A date
  // that matched no market stays as it was.
  if (startMarket >= 0) set.startDate = set.markets[startMarket].startDate;
  if (endMarket >= 0) set.endDate = set.markets[endMarket].endDate;
  modified = true;
  return 1;
}

GPArray<ChartObject>& CVarkelDoc::AddChartMarket(const GPPrices& market, std::int32_t showTrades) {
  charts.SetSize(charts.count + 1);
  if (charts.count == 0) return charts;  // no storage: nothing added
  ChartObject& chart = charts[charts.count - 1];
  chart.prices = market;
  chart.showTrades = showTrades;
  chart.showIdeal = 0;
  // The counter is raised before use, so a new chart's number is one above the last one given out.
  chart.chartNumber = ++nextChartNumber;
  chartsAdded = 1;
  return charts;
}

// Collects the missing markets, asks once for all of them, then adds them. The collected pointers
// refer into buildMarkets, which must not be changed until the last loop ends.
std::int32_t CVarkelDoc::AddMissingSymbolsToLibrary(SymbolLib& library, platform::Event& libraryLock) {
  std::vector<const MarketData*> missing;
  std::wstring names;
  for (const MarketData& market : buildMarkets.markets) {
    bool found = false;
    for (const SymbolData& symbol : library.Symbols)
      if (symbol.Symbol == market.symbol.Symbol && symbol.FileName == market.symbol.FileName) {
        found = true;
        break;
      }
    if (found) continue;
    // A market without a symbol adds no separator, so "A", an empty symbol and "B" read as "A, B".
    if (!missing.empty() && !market.symbol.Symbol.empty()) names += L", ";
    names += market.symbol.Symbol;
    missing.push_back(&market);
  }
  if (missing.empty()) return 0;
  const std::wstring question =
      L"The following document symbols were not found in symbol library: " + names + L". Add to library?";
  if (platform::ShowMessageBox(L"Add to Symbol Library", question, platform::kMbYesNo, platform::kMbIconQuestion) !=
      platform::kIdYes)
    return 0;
  // Taken after the answer, so the lock is not held while the question is open. Set below must be
  // reached, or the next waiter would block.
  libraryLock.WaitAndReset(platform::kInfinite);
  std::int32_t added = 0;
  for (const MarketData* market : missing) {
    SymbolData symbol = market->symbol;
    symbol.SymbolId = ++library.SymbolCounter;
    const std::int32_t before = library.Symbols.count;
    library.Symbols.Add(symbol);
    // Counts an entry only if the list really grew, so a refused addition is left out of the
    // result although its id has been used up.
    if (library.Symbols.count > before) ++added;
    PostOutputMessage(L"Symbol " + market->symbol.Symbol + L" added to symbol library.", 1);
  }
  libraryLock.Set();
  return added;
}
