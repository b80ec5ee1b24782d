/*
 * A grid row is a position in the included list, which in turn holds the market's position in the
 * full list; At follows both steps and gives null when either is out of range. The text methods
 * turn that null into empty text, and the cell edits return false on it. Edits go straight into
 * the GPMarkets given to the constructor, which must outlive the table. The used series names are
 * a cache, rebuilt when a series changes or rows are deleted.
 */
#include "editor/markets/MarketsTable.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "core/UtilitiesNumberText.h"
#include "data/BarTypes.h"
#include "platform/LocaleCrt.h"
#include "platform/WideString.h"

namespace {

constexpr std::int32_t kSeriesCount = 20;
constexpr double kSizeNoise = 1.1920928955078125e-07;

// Text that is none of the twenty names gives the last series, 19, shown as "Data20".
std::int32_t SeriesOfName(const std::wstring& text) {
  for (std::int32_t k = 0; k < kSeriesCount; ++k)
    if (SeriesName(k) == text) return k;
  return kSeriesCount - 1;
}

double ReadNumber(const std::wstring& text) {
  double value = 0.0;
  platform::CrtLocale::Classic().ReadDouble(platform::ToUtf8(text), value);
  // An infinite or NaN result becomes 0, so no such value is stored as a bar size.
  return std::isfinite(value) ? value : 0.0;
}

}  // namespace

std::wstring SeriesName(std::int32_t series) {
  // The number shown is one more than the one stored: 1 gives "Data2" and 19 gives "Data20".
  return series <= 0 ? std::wstring(L"Primary") : platform::FormatW(L"Data%d", series + 1);
}

MarketsTable::MarketsTable(GPMarkets& markets) : markets_(markets) { CollectUsedSeries(); }

const MarketData* MarketsTable::At(std::int32_t row) const {
  if (row < 0 || row >= markets_.included.count) return nullptr;
  const std::int32_t i = markets_.included[row];
  return i >= 0 && i < markets_.markets.count ? &markets_.markets[i] : nullptr;
}

// The row must be one for which At finds a market, since the pointer is followed without a test.
MarketData& MarketsTable::Market(std::int32_t row) { return *const_cast<MarketData*>(At(row)); }

void MarketsTable::CollectUsedSeries() {
  usedSeries_.clear();
  for (std::int32_t row = 0; row < RowCount(); ++row) {
    const MarketData* market = At(row);
    // Markets on the primary series are left out, so the list holds secondary series only.
    if (market == nullptr || market->dataSeries <= 0) continue;
    const std::wstring name = SeriesName(market->dataSeries);
    if (std::find(usedSeries_.begin(), usedSeries_.end(), name) == usedSeries_.end()) usedSeries_.push_back(name);
  }
}

std::wstring MarketsTable::SymbolText(std::int32_t row) const {
  const MarketData* market = At(row);
  return market != nullptr ? market->symbol.Symbol : std::wstring();
}

std::wstring MarketsTable::SeriesText(std::int32_t row) const {
  const MarketData* market = At(row);
  // The clamp keeps a stored series outside 0 to 19 within the twenty names: 25 shows as "Data20".
  return market != nullptr ? SeriesName(std::clamp(market->dataSeries, 0, kSeriesCount - 1)) : std::wstring();
}

std::vector<std::wstring> MarketsTable::SeriesOffers(std::int32_t row) const {
  const MarketData* market = At(row);
  std::vector<std::wstring> offers;
  for (std::int32_t k = 0; k < kSeriesCount; ++k) {
    const std::wstring name = SeriesName(k);
    const bool own = market != nullptr && market->dataSeries == k;
    // With one row on series 1 and another on 3, the first is offered "Primary", its own "Data2"
    // and the rest, but not "Data4".
    if (k == 0 || own || std::find(usedSeries_.begin(), usedSeries_.end(), name) == usedSeries_.end())
      offers.push_back(name);
  }
  return offers;
}

std::wstring MarketsTable::BarTypeText(std::int32_t row) const {
  const MarketData* market = At(row);
  return market != nullptr ? BarTypeName(market->barType) : std::wstring();
}

std::vector<std::wstring> MarketsTable::BarTypeOffers() {
  std::vector<std::wstring> names;
  for (std::int32_t code = kBarIntraday; code <= kBarUnknown; ++code) names.push_back(BarTypeName(code));
  return names;
}

BarSizeCell MarketsTable::BarSizeText(std::int32_t row) const {
  const MarketData* market = At(row);
  if (market == nullptr) return {};
  // The cast drops the fraction of intraday and tick sizes, so 5.9 shows as 5. The editable flag
  // must agree with EditBarSize, which takes changes for intraday and range bars alone.
  switch (market->barType) {
    case kBarIntraday: return {std::to_wstring(static_cast<long long>(market->barSize)), true};
    case kBarTick: return {std::to_wstring(static_cast<long long>(market->barSize)), false};
    case kBarRange: return {FormatSignificant(market->barSize, 7), true};
    default: return {L"NA", false};
  }
}

bool MarketsTable::EditSymbol(std::int32_t row, const std::wstring& text) {
  if (At(row) == nullptr || Market(row).symbol.Symbol == text) return false;
  Market(row).symbol.Symbol = text;
  return true;
}

bool MarketsTable::EditSeries(std::int32_t row, const std::wstring& text) {
  const std::int32_t series = SeriesOfName(text);
  if (At(row) == nullptr || Market(row).dataSeries == series) return false;
  Market(row).dataSeries = series;
  CollectUsedSeries();
  return true;
}

bool MarketsTable::EditBarType(std::int32_t row, const std::wstring& text) {
  const std::vector<std::wstring> names = BarTypeOffers();
  const auto found = std::find(names.begin(), names.end(), text);
  // The position in the list serves as the type code, which holds only while kBarIntraday is 0. An
  // unlisted name becomes the unknown type.
  const std::int32_t type = found == names.end() ? kBarUnknown : static_cast<std::int32_t>(found - names.begin());
  if (At(row) == nullptr || Market(row).barType == type) return false;
  Market(row).barType = type;
  Market(row).defaultRangeSet = 0;
  return true;
}

bool MarketsTable::EditBarSize(std::int32_t row, const std::wstring& text) {
  if (At(row) == nullptr) return false;
  MarketData& market = Market(row);
  // The sign is dropped and the size capped at kMaxBarSize, so "-5" is taken as 5.
  const double typed = std::min(std::fabs(ReadNumber(text)), kMaxBarSize);
  if (market.barType == kBarIntraday) {
    const double minutes = std::trunc(typed);
    // Only whole minutes count: 5.7 typed over a stored 5 is no change.
    if (minutes == std::trunc(market.barSize)) return false;
    market.barSize = minutes;
  } else if (market.barType == kBarRange) {
    // A difference within kSizeNoise counts as rounding and leaves the stored size alone.
    if (!(std::fabs(typed - market.barSize) > kSizeNoise)) return false;
    market.barSize = typed;
  } else {
    return false;
  }
  market.defaultRangeSet = 0;
  return true;
}

void MarketsTable::AddMarket() {
  MarketData market;
  market.Reset();
  market.barType = kBarUnknown;
  market.used = 1;
  market.dataSeries = 0;
  markets_.markets.Add(market);
  // Rows are read through the included list, so it has to be refreshed after the market list
  // grows. The series cache needs no rebuild, as the new market is on the primary series.
  markets_.UpdateIncluded();
}

bool MarketsTable::DeleteRows(std::vector<std::int32_t> rows) {
  if (markets_.included.count == 0) return false;
  // Going from the highest row down, each once, keeps the numbers of the rows still to be deleted
  // valid: 1, 3, 3 is worked off as 3, then 1.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  bool removed = false;
  for (const std::int32_t row : rows) {
    if (row < 0 || row >= markets_.included.count) continue;
    const std::int32_t index = markets_.included[row];
    markets_.markets.RemoveAt(index);
    markets_.UpdateIncluded();
    // A selection behind the removed market moves with it: with 4 selected and 2 removed it
    // becomes 3. When the selected market itself goes, the number stays and so falls on the market
    // that followed, or on the last one after the clamp.
    if (index < markets_.selectedMarket) --markets_.selectedMarket;
    markets_.selectedMarket =
        markets_.markets.count == 0 ? 0 : std::clamp(markets_.selectedMarket, 0, markets_.markets.count - 1);
    removed = true;
  }
  if (removed) CollectUsedSeries();
  return removed;
}
