/*
 * Compares two sets of markets and carries settings from one to the other. HasLoadedData and
 * MatchSettingsFrom pair markets by symbol record, so the two sets may hold them in different
 * orders; CopySettingsFrom pairs them by place in the used lists. Prices are not copied here:
 * HasLoadedData tells whether the bars already held serve the other set's request.
 */
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "data/RealTolerance.h"

namespace {

// Two null dates do not match, so a market without a set range never counts as loaded.
bool ValidAndEqual(const platform::DateTime& a, const platform::DateTime& b) {
  return a.GetStatus() == platform::DateTime::Valid && b.GetStatus() == platform::DateTime::Valid && a == b;
}

std::int32_t FindSymbol(const GPArray<MarketData>& markets, const SymbolData& symbol) {
  for (std::int32_t i = 0; i < markets.count; ++i)
    if (markets[i].symbol == symbol) return i;
  return -1;
}

}  // namespace

bool GPMarkets::HasLoadedData(const GPMarkets& other, bool forBuild, const GPSettings& settings) const {
  for (std::int32_t i = 0; i < other.included.count; ++i) {
    const MarketData& wanted = other.GetMarket(i);
    const std::int32_t k = FindSymbol(markets, wanted.symbol);
    if (k < 0) return false;
    const MarketData& here = markets[k];
    // Bars have to be present as well as the settings equal: a market with matching settings but
    // no converted close fails.
    if (here.close.count < 1 || here.barType != wanted.barType || !RealsClose(here.barSize, wanted.barSize) ||
        !ValidAndEqual(here.startDate, wanted.startDate) || !ValidAndEqual(here.endDate, wanted.endDate))
      return false;
    // Trying other bar sizes converts again from the raw bars.
    if (forBuild && settings.TryBarSizes != 0 && here.rawClose.count < 1) return false;
  }
  return true;
}

void GPMarkets::MatchSettingsFrom(const GPMarkets& other) {
  const std::int32_t kept = included.count;
  included.SetSize(other.included.count);
  // New slots start at -1, which the compaction at the end drops when no market is matched to
  // them.
  for (std::int32_t i = kept; i < included.count; ++i) included[i] = -1;
  startDate = other.startDate;
  endDate = other.endDate;
  // An index past the end of this set's markets falls back to the first market.
  selectedMarket = other.selectedMarket < markets.count ? other.selectedMarket : 0;
  // Both counts bound the loop, because SetSize can leave fewer slots than were asked for.
  for (std::int32_t i = 0; i < other.included.count && i < included.count; ++i) {
    const MarketData& from = other.GetMarket(i);
    const std::int32_t k = FindSymbol(markets, from.symbol);
    if (k < 0) continue;
    included[i] = k;
    MarketData& to = markets[k];
    to.symbol.CopyProperties(from.symbol);
    CopyMarketSettings(to, from);
    to.used = 1;
    to.dataSeries = from.dataSeries;
  }
  // A market the other uses and this set lacks leaves no entry behind.
  std::int32_t n = 0;
  // Compacts in place: 2, -1, 0 becomes 2, 0. The write place n never runs ahead of the read place
  // i, so no unread entry is overwritten.
  for (std::int32_t i = 0; i < included.count; ++i)
    if (included[i] >= 0 && included[i] < markets.count) included[n++] = included[i];
  included.SetSize(n);
}

// Pairs by position, so both used lists have to name their markets in the same order. Markets
// beyond the shorter list keep their settings, and the used flags are not touched.
void GPMarkets::CopySettingsFrom(const GPMarkets& other) {
  startDate = other.startDate;
  endDate = other.endDate;
  for (std::int32_t i = 0; i < included.count && i < other.included.count; ++i) {
    MarketData& to = GetMarket(i);
    const MarketData& from = other.GetMarket(i);
    to.symbol.CopyProperties(from.symbol);
    CopyMarketSettings(to, from);
    to.dataSeries = from.dataSeries;
  }
}
