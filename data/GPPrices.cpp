/*
 * Creates, copies, compares and empties the prices of one market. Construction starts from Reset,
 * and the constructor from a symbol record then overlays what the record knows. Copying is split
 * into settings and series, which the copy constructor and the assignment both call, so a new
 * member has to be added to one of the two. ClearSeries empties the raw side, the converted side
 * or both, together with the indicator values that belong to it.
 */
#include "data/GPPrices.h"

#include "data/RealTolerance.h"

GPPrices::GPPrices() { Reset(); }

// The default constructor runs first, so settings the record does not supply keep their initial
// values, such as a default range of 100 to 1000.
GPPrices::GPPrices(const SymbolData& symbolRecord) : GPPrices() {
  symbol = symbolRecord;
  // The market starts out asking for the bar type and size its file already has.
  barType = symbolRecord.FileBarType;
  barSize = symbolRecord.FileBarSize;
  startDate = symbolRecord.FirstDate;
  endDate = symbolRecord.LastDate;
  costs = symbolRecord.TradingCosts;
}

// Runs without Reset: the two copy steps fill the members, and the message texts start empty.
GPPrices::GPPrices(const GPPrices& other) : platform::Serializable(other) {
  CopySettings(other);
  CopySeries(other);
}

GPPrices& GPPrices::operator=(const GPPrices& other) {
  // Self-assignment returns early, so no array is copied onto itself.
  if (this == &other) return *this;
  CopySettings(other);
  CopySeries(other);
  return *this;
}

void GPPrices::CopySettings(const GPPrices& other) {
  // The counts are copied with the settings while the arrays follow in CopySeries. After a refused
  // array copy a count can therefore exceed that array's own count, so readers have to test both,
  // as GetIntrabarPath does.
  rawCount = other.rawCount;
  barCount = other.barCount;
  symbol = other.symbol;
  startDate = other.startDate;
  endDate = other.endDate;
  barType = other.barType;
  barSize = other.barSize;
  costs = other.costs;
  stopTickThrough = other.stopTickThrough;
  addSpread = other.addSpread;
  stopFillOption = other.stopFillOption;
  defaultRangeMin = other.defaultRangeMin;
  defaultRangeMax = other.defaultRangeMax;
  stopRangeMin = other.stopRangeMin;
  stopRangeMax = other.stopRangeMax;
  targetRangeMin = other.targetRangeMin;
  targetRangeMax = other.targetRangeMax;
  entryRangeMin = other.entryRangeMin;
  entryRangeMax = other.entryRangeMax;
  ownStopRange = other.ownStopRange;
  ownTargetRange = other.ownTargetRange;
  defaultRangeSet = other.defaultRangeSet;
  ownEntryRange = other.ownEntryRange;
  sessionStartMatches = other.sessionStartMatches;
  sessionEndMatches = other.sessionEndMatches;
}

// Each array copy takes the source's capacity and growth step; a refused copy
// leaves that array empty with its error flag set, and the rest go on.
void GPPrices::CopySeries(const GPPrices& other) {
  rawDates = other.rawDates;
  rawOpen = other.rawOpen;
  rawHigh = other.rawHigh;
  rawLow = other.rawLow;
  rawClose = other.rawClose;
  rawVolume = other.rawVolume;
  rawUpVolume = other.rawUpVolume;
  rawDownVolume = other.rawDownVolume;
  dates = other.dates;
  open = other.open;
  high = other.high;
  low = other.low;
  close = other.close;
  volume = other.volume;
  upVolume = other.upVolume;
  downVolume = other.downVolume;
  derived1 = other.derived1;
  derived2 = other.derived2;
  derived3 = other.derived3;
  normalizedClose = other.normalizedClose;
  lowestClose = other.lowestClose;
  highestClose = other.highestClose;
  idealTrades = other.idealTrades;
}

bool GPPrices::HasSameSettings(const GPPrices& other) const {
  // Bar sizes are compared within a tolerance, whereas dates and bar type have to be equal.
  if (!(symbol == other.symbol) || !(startDate == other.startDate) || !(endDate == other.endDate) ||
      barType != other.barType || !RealsClose(barSize, other.barSize))
    return false;
  // Costs are left out of the comparison for equity curves and custom-indicator files.
  if (symbol.SymbolType == kSymbolEquityCurve || symbol.SymbolType == kSymbolCustomIndicator) return true;
  return RealsClose(costs, other.costs);
}

void GPPrices::Reset() {
  // Empties both sides first, while the symbol still holds its indicators, and only then sets the
  // symbol to its defaults.
  ClearSeries(1, 1);
  symbol.SetDefaults();
  startDate = platform::DateTime::MakeNull();
  endDate = platform::DateTime::MakeNull();
  barType = kBarUnknown;
  barSize = 0.0;
  costs = 0.0;
  stopTickThrough = 0;
  addSpread = 1;
  stopFillOption = 0;
  defaultRangeMin = 100.0;
  defaultRangeMax = 1000.0;
  stopRangeMin = stopRangeMax = 0.0;
  targetRangeMin = targetRangeMax = 0.0;
  entryRangeMin = entryRangeMax = 0.0;
  ownStopRange = 0;
  ownTargetRange = 0;
  defaultRangeSet = 0;
  ownEntryRange = 0;
}

// The two flags work independently: (0, 1) drops the converted bars and keeps the raw ones, from
// which they can be converted again.
void GPPrices::ClearSeries(int raw, int converted) {
  if (raw) {
    for (auto* series : {&rawOpen, &rawHigh, &rawLow, &rawClose, &rawVolume, &rawUpVolume, &rawDownVolume})
      series->RemoveAll();
    rawDates.RemoveAll();
    // The count is zeroed with the arrays, so that no loop bounded by rawCount runs into emptied
    // series.
    rawCount = 0;
  }
  if (converted) {
    for (auto* series : {&open, &high, &low, &close, &volume, &upVolume, &downVolume, &derived1, &derived2, &derived3,
                         &normalizedClose, &lowestClose, &highestClose})
      series->RemoveAll();
    dates.RemoveAll();
    barCount = 0;
  }
  // Indicator values lie in the symbol record, outside the series lists above, and follow the same
  // two flags.
  for (CustInd& indicator : symbol.CustInds) {
    if (raw) indicator.RawValues.RemoveAll();
    if (converted) indicator.BarValues.RemoveAll();
  }
  // Ideal trades go whichever side is cleared, even with both flags 0.
  idealTrades.RemoveAll();
}
