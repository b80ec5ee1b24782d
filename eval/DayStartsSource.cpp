#include "eval/DayStartsSource.h"

#include <cstring>

#include "data/GPMarkets.h"
#include "eval/EvalWorkspace.h"

namespace {

// Beyond this many dates per merged bar the comparison would cost about what
// making the day starts does.
constexpr std::int32_t kDatesPerBar = 2;

std::int32_t CountDates(const GPMarkets& markets) {
  std::int32_t total = 0;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) total += markets.GetMarket(i).dates.count;
  return total;
}

}  // namespace

bool DayStartsSource::Matches(const GPArrayF<SortedBars>& now, const GPMarkets& markets, bool byPlace,
                              bool barsKnown) const {
  const std::int32_t n = markets.GetNumMarkets();
  if (state < 0 || now.count <= 0 || now.count != bars.count || n != dateLists.count) return false;
  for (std::int32_t i = 0; i < n; ++i)
    if (markets.GetMarket(i).dates.count != dateLists.items[i].count) return false;
  if (!barsKnown && std::memcmp(now.items, bars.items, sizeof(SortedBars) * static_cast<std::size_t>(now.count)) != 0)
    return false;
  const platform::DateTime* kept = dates.items;
  constexpr std::size_t kDate = sizeof(platform::DateTime);
  for (std::int32_t i = 0; i < n; ++i) {
    const GPArrayF<platform::DateTime>& d = markets.GetMarket(i).dates;
    const std::size_t count = static_cast<std::size_t>(d.count);
    const bool samePlace = byPlace && d.items == dateLists.items[i].items && count > 0 &&
                           std::memcmp(d.items, kept, kDate) == 0 &&
                           std::memcmp(d.items + (count - 1), kept + (count - 1), kDate) == 0;
    if (count > 0 && !samePlace && std::memcmp(d.items, kept, kDate * count) != 0) return false;
    kept += d.count;
  }
  return true;
}

void DayStartsSource::Keep(const GPArrayF<SortedBars>& now, const GPMarkets& markets, std::int32_t madeState) {
  state = -1;
  const std::int32_t n = markets.GetNumMarkets(), total = CountDates(markets);
  if (now.count <= 0 || total > kDatesPerBar * now.count) return;
  if (!FitCount(bars, now.count) || !FitCount(dates, total) || !FitCount(dateLists, n)) return;
  std::memcpy(bars.items, now.items, sizeof(SortedBars) * static_cast<std::size_t>(now.count));
  platform::DateTime* out = dates.items;
  for (std::int32_t i = 0; i < n; ++i) {
    const GPArrayF<platform::DateTime>& d = markets.GetMarket(i).dates;
    if (d.count > 0) std::memcpy(out, d.items, sizeof(platform::DateTime) * static_cast<std::size_t>(d.count));
    out += d.count;
    dateLists.items[i] = {d.items, d.count};
  }
  state = madeState;
}
