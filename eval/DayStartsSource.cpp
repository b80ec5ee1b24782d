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

bool DayStartsSource::Matches(const GPArrayF<SortedBars>& now, const GPMarkets& markets) const {
  const std::int32_t n = markets.GetNumMarkets();
  if (state < 0 || now.count <= 0 || now.count != bars.count || n != dateLists.count) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    const DateList seen = ListOf(markets.GetMarket(i).dates), & kept = dateLists.items[i];
    if (seen.items != kept.items || seen.count != kept.count ||
        (seen.count > 0 && !(SameDate(seen.first, kept.first) && SameDate(seen.last, kept.last))))
      return false;
  }
  return std::memcmp(now.items, bars.items, sizeof(SortedBars) * static_cast<std::size_t>(now.count)) == 0;
}

void DayStartsSource::Keep(const GPArrayF<SortedBars>& now, const GPMarkets& markets, std::int32_t madeState) {
  state = -1;
  const std::int32_t n = markets.GetNumMarkets();
  if (now.count <= 0 || !FitCount(bars, now.count) || !FitCount(dateLists, n)) return;
  std::memcpy(bars.items, now.items, sizeof(SortedBars) * static_cast<std::size_t>(now.count));
  for (std::int32_t i = 0; i < n; ++i) dateLists.items[i] = ListOf(markets.GetMarket(i).dates);
  state = madeState;
}
