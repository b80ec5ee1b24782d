/*
 * Maintains a list of markets and answers questions about the ones in use. The queries walk
 * `included`, a list of indices into `markets`, so UpdateIncluded has to run after a market is
 * added or its used flag changes; until then they answer for the earlier state. The finders return
 * positions in `included`, to be passed to GetMarket, not indices into `markets`.
 */
#include "data/GPMarkets.h"


// The index and the ideal-trade counts have no initialisers of their own and get their first
// values here.
GPMarkets::GPMarkets() { RemoveAll(); }

void GPMarkets::RemoveAll() {
  for (MarketData& market : markets) market.Reset();
  markets.RemoveAll();
  startDate = platform::DateTime::MakeNull();
  endDate = platform::DateTime::MakeNull();
  selectedMarket = -1;
  included.RemoveAll();
  idealTradesUsed = idealTradesTraining = idealTradesTest = idealTradesValidation = idealTradesTotal = 0;
}

// The ideal-trade counts are not compared, so sets that differ only in them are equal.
bool GPMarkets::operator==(const GPMarkets& other) const {
  if (markets.count != other.markets.count) return false;
  for (std::int32_t i = 0; i < markets.count; ++i) {
    const MarketData& a = markets[i];
    const MarketData& b = other.markets[i];
    if (!a.HasSameSettings(b) || a.used != b.used || a.dataSeries != b.dataSeries) return false;
  }
  if (!(startDate == other.startDate) || !(endDate == other.endDate) || selectedMarket != other.selectedMarket ||
      included.count != other.included.count)
    return false;
  for (std::int32_t i = 0; i < included.count; ++i)
    if (included[i] != other.included[i]) return false;
  return true;
}

// `other` must be a different set, since this one is emptied before anything is read from it.
void GPMarkets::CopyDefinitions(const GPMarkets& other) {
  RemoveAll();
  markets.SetSize(other.markets.count);
  for (std::int32_t i = 0; i < markets.count; ++i) {
    MarketData& to = markets[i];
    const MarketData& from = other.markets[i];
    to.Reset();
    // The counts are copied although the bars are not, so in the copy they describe the source's
    // data and do not show that bars are loaded.
    to.rawCount = from.rawCount;
    to.barCount = from.barCount;
    to.symbol.CopyDefinition(from.symbol);
    CopyMarketSettings(to, from);
    // CopyMarketSettings works on the GPPrices part, so the two fields that MarketData adds are
    // copied here.
    to.used = from.used;
    to.dataSeries = from.dataSeries;
  }
  startDate = other.startDate;
  endDate = other.endDate;
  selectedMarket = other.selectedMarket;
  included = other.included;
  idealTradesUsed = other.idealTradesUsed;
  idealTradesTraining = other.idealTradesTraining;
  idealTradesTest = other.idealTradesTest;
  idealTradesValidation = other.idealTradesValidation;
  idealTradesTotal = other.idealTradesTotal;
}

// Copies field by field, so a setting added to GPPrices needs its own line here or CopyDefinitions
// loses it.
void GPMarkets::CopyMarketSettings(GPPrices& to, const GPPrices& from) {
  to.startDate = from.startDate;
  to.endDate = from.endDate;
  to.barType = from.barType;
  to.barSize = from.barSize;
  to.costs = from.costs;
  to.stopTickThrough = from.stopTickThrough;
  to.addSpread = from.addSpread;
  to.stopFillOption = from.stopFillOption;
  to.defaultRangeMin = from.defaultRangeMin;
  to.defaultRangeMax = from.defaultRangeMax;
  to.stopRangeMin = from.stopRangeMin;
  to.stopRangeMax = from.stopRangeMax;
  to.targetRangeMin = from.targetRangeMin;
  to.targetRangeMax = from.targetRangeMax;
  to.entryRangeMin = from.entryRangeMin;
  to.entryRangeMax = from.entryRangeMax;
  to.ownStopRange = from.ownStopRange;
  to.ownTargetRange = from.ownTargetRange;
  to.defaultRangeSet = from.defaultRangeSet;
  to.ownEntryRange = from.ownEntryRange;
}

void GPMarkets::UpdateIncluded() {
  included.RemoveAll();
  for (std::int32_t i = 0; i < markets.count; ++i)
    if (markets[i].used != 0) included.Add(i);  // a refused growth drops the index and is counted
}

std::int32_t GPMarkets::FirstPrimaryMarket() const {
  for (std::int32_t i = 0; i < included.count; ++i)
    if (IsPrimaryMarket(GetMarket(i))) return i;
  return -1;
}

// With markets 0, 2 and 3 in use and series 1 on market 3, the result is 2, the place of index 3
// in `included`. If several markets share a series, the first one wins.
std::int32_t GPMarkets::FindMarketForSeries(std::int32_t series, std::int32_t fallback) const {
  if (series == 0) return fallback;
  for (std::int32_t i = 0; i < included.count; ++i) {
    const MarketData& m = GetMarket(i);
    if (m.used != 0 && !IsEquityCurveMarket(m) && m.dataSeries == series) return i;
  }
  return -1;
}

std::int32_t GPMarkets::CountEquityCurves() const {
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < included.count; ++i)
    if (IsEquityCurveMarket(GetMarket(i))) ++n;
  return n;
}

std::int32_t GPMarkets::IsSecondaryMarket(std::int32_t i) const {
  const MarketData& m = GetMarket(i);
  return m.dataSeries != 0 && m.dataSeries != 20 && m.symbol.SymbolType != kSymbolEquityCurve ? 1 : 0;
}

// Does not test the used flag itself but relies on `included` being up to date.
std::int32_t GPMarkets::CountPrimaryMarkets() const {
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < included.count; ++i) {
    const MarketData& m = GetMarket(i);
    if (m.dataSeries == 0 && m.symbol.SymbolType != kSymbolEquityCurve) ++n;
  }
  return n;
}

std::wstring GPMarkets::GetSeriesSymbol(std::int32_t series) const {
  for (std::int32_t i = 0; i < included.count; ++i) {
    const MarketData& m = GetMarket(i);
    if (m.used != 0 && !IsEquityCurveMarket(m) && m.dataSeries == series) return m.symbol.Symbol;
  }
  return {};
}

std::int32_t GPMarkets::CountEquityCurveBars() const {
  std::int32_t bars = 0;
  for (std::int32_t i = 0; i < included.count; ++i) {
    const MarketData& m = GetMarket(i);
    if (!IsEquityCurveMarket(m)) continue;
    // The range includes both ends: first 10 and last 14 add 5 bars. Starting from -1 makes a
    // search that sets neither index add nothing.
    std::int32_t first = -1;
    std::int32_t last = -1;
    m.FindBarRange(m.startDate, m.endDate, first, last);
    if (first >= 0 && last >= first) bars += last - first + 1;  // a market without bars in its range adds none
  }
  return bars > 0 ? bars : 0;
}
