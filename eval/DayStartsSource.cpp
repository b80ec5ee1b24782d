#include "eval/DayStartsSource.h"

#include <cstring>

#include "data/GPMarkets.h"
#include "eval/EvalWorkspace.h"

namespace {

using platform::DateTime;

DayStartsSource::DateList ListOf(const GPArrayF<DateTime>& d) {
  DayStartsSource::DateList list;
  list.items = d.items;
  list.count = d.count;
  if (d.count > 0) {
    list.first = d.items[0];
    list.last = d.items[d.count - 1];
  }
  return list;
}

bool SameDate(const DateTime& a, const DateTime& b) {
  const double x = a.Value(), y = b.Value();
  return a.GetStatus() == b.GetStatus() && std::memcmp(&x, &y, sizeof x) == 0;
}

}  // namespace

std::uint64_t MergedBarsSeen::StampOf(const GPArrayF<SortedBars>& bars) {
  if (checked != nullptr && checked == bars.items && checkedCount == bars.count) return stamp;
  checked = inRun ? bars.items : nullptr;
  checkedCount = bars.count;
  if (bars.count <= 0) return stamp = 0;
  const std::size_t bytes = sizeof(SortedBars) * static_cast<std::size_t>(bars.count);
  if (stamp != 0 && kept.count == bars.count && std::memcmp(kept.items, bars.items, bytes) == 0) return stamp;
  stamp = 0;
  if (!FitCount(kept, bars.count)) return 0;
  std::memcpy(kept.items, bars.items, bytes);
  return stamp = ++last;
}

bool DayStartsSource::Matches(const GPArrayF<SortedBars>& now, const GPMarkets& markets) {
  const std::int32_t n = markets.GetNumMarkets();
  if (state < 0 || now.count <= 0 || n != dateLists.count) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    const DateList seen = ListOf(markets.GetMarket(i).dates), & kept = dateLists.items[i];
    if (seen.items != kept.items || seen.count != kept.count ||
        (seen.count > 0 && !(SameDate(seen.first, kept.first) && SameDate(seen.last, kept.last))))
      return false;
  }
  return barsStamp != 0 && merged.StampOf(now) == barsStamp;
}

void DayStartsSource::Keep(const GPArrayF<SortedBars>& now, const GPMarkets& markets, std::int32_t madeState) {
  state = -1;
  const std::int32_t n = markets.GetNumMarkets();
  barsStamp = now.count > 0 ? merged.StampOf(now) : 0;
  if (barsStamp == 0 || !FitCount(dateLists, n)) return;
  for (std::int32_t i = 0; i < n; ++i) dateLists.items[i] = ListOf(markets.GetMarket(i).dates);
  state = madeState;
}
