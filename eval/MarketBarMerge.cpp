#include "eval/MarketBarMerge.h"

#include <algorithm>

#include "data/GPMarkets.h"

void SortMarketBars(GPArrayF<SortedBars>& out, const GPMarkets& markets) {
  const std::int32_t n = markets.GetNumMarkets();
  GPArrayF<SortBars> records;
  if (n > 0) records.Allocate(markets.GetMarket(0).barCount);
  for (std::int32_t m = 0; m < n; ++m) {
    const MarketData& market = markets.GetMarket(m);
    if (market.dataSeries != 0 || market.symbol.SymbolType == kSymbolEquityCurve) continue;
    std::int32_t first = -1, last = -1;
    market.FindBarRange(market.startDate, market.endDate, first, last);
    if (first < 0 || last < 0 || first > last) continue;
    if (records.capacity < records.count + (last - first + 1)) {
      // One growth for the whole market instead of one per grow-by step.
      GPArrayF<SortBars> bigger;
      bigger.Allocate(records.count + (last - first + 1));
      if (bigger.error != 0) {
        out.RemoveAll();
        out.error = 1;
        return;
      }
      for (const SortBars& r : records) bigger.items[bigger.count++] = r;
      records = std::move(bigger);
    }
    for (std::int32_t b = first; b <= last; ++b)
      records.items[records.count++] = SortBars{m, b, market.dates.items[b]};
  }
  // Only the day count is compared: the merge is in time, not in validity.
  std::stable_sort(records.begin(), records.end(),
                   [](const SortBars& a, const SortBars& b) { return a.date.Value() < b.date.Value(); });
  out.RemoveAll();
  if (records.count == 0) return;
  out.SetSize(records.count);
  if (out.count != records.count) {
    out.error = 1;
    return;
  }
  for (std::int32_t i = 0; i < records.count; ++i) out.items[i] = SortedBars{records.items[i].market, records.items[i].bar};
}
