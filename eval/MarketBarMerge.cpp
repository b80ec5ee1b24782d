/*
 * Lists the bars of each market in turn with their stamps, sorts that list by time, then copies
 * out only market and bar numbers. The stamps live in the scratch records alone.
 */
#include "eval/MarketBarMerge.h"

#include <algorithm>

#include "data/GPMarkets.h"

namespace {

struct StampedBar {
  std::int32_t market = 0;
  std::int32_t bar = 0;
  platform::DateTime date;
};

}  // namespace

void SortMarketBars(GPArrayF<SortedBars>& out, const GPMarkets& markets) {
  out.RemoveAll();
  GPArrayF<StampedBar> records;
  for (std::int32_t m = 0; m < markets.GetNumMarkets(); ++m) {
    const MarketData& market = markets.GetMarket(m);
    if (market.dataSeries != 0 || market.symbol.SymbolType == kSymbolEquityCurve) continue;
    std::int32_t first = -1, last = -1;
    market.FindBarRange(market.startDate, market.endDate, first, last);
    // A market without bars between its dates is passed over, not an error.
    if (first < 0 || last < 0 || first > last) continue;
    const std::int32_t at = records.count, size = at + last - first + 1;
    // The list grows market by market and the earlier records must survive it: with 100 held and
    // bars 10 to 14 to add, the size becomes 105 and bar 10 lands at 100.
    records.SetSize(size);
    if (records.count != size) {
      out.error = 1;
      return;
    }
    for (std::int32_t b = first; b <= last; ++b)
      records.items[at + b - first] = StampedBar{m, b, market.dates.items[b]};
  }
  // Only the day count is compared: the merge is in time, not in validity.
  std::stable_sort(records.begin(), records.end(),
                   [](const StampedBar& a, const StampedBar& b) { return a.date.Value() < b.date.Value(); });
  if (records.count == 0) return;
  out.SetSize(records.count);
  if (out.count != records.count) {
    out.error = 1;
    return;
  }
  for (std::int32_t i = 0; i < records.count; ++i) out.items[i] = SortedBars{records.items[i].market, records.items[i].bar};
}
