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

bool DayStartsSource::Matches(const GPArrayF<SortedBars>& now, const GPMarkets& markets) const {
  const std::int32_t n = markets.GetNumMarkets();
  if (state < 0 || now.count <= 0 || now.count != bars.count || n != dateCounts.count) return false;
  for (std::int32_t i = 0; i < n; ++i)
    if (markets.GetMarket(i).dates.count != dateCounts.items[i]) return false;
  if (std::memcmp(now.items, bars.items, sizeof(SortedBars) * static_cast<std::size_t>(now.count)) != 0) return false;
  const platform::DateTime* kept = dates.items;
  for (std::int32_t i = 0; i < n; ++i) {
    const GPArrayF<platform::DateTime>& d = markets.GetMarket(i).dates;
    if (d.count > 0 &&
        std::memcmp(d.items, kept, sizeof(platform::DateTime) * static_cast<std::size_t>(d.count)) != 0)
      return false;
    kept += d.count;
  }
  return true;
}

void DayStartsSource::Keep(const GPArrayF<SortedBars>& now, const GPMarkets& markets, std::int32_t madeState) {
  state = -1;
  const std::int32_t n = markets.GetNumMarkets(), total = CountDates(markets);
  if (now.count <= 0 || total > kDatesPerBar * now.count) return;
  if (!FitCount(bars, now.count) || !FitCount(dates, total) || !FitCount(dateCounts, n)) return;
  std::memcpy(bars.items, now.items, sizeof(SortedBars) * static_cast<std::size_t>(now.count));
  platform::DateTime* out = dates.items;
  for (std::int32_t i = 0; i < n; ++i) {
    const GPArrayF<platform::DateTime>& d = markets.GetMarket(i).dates;
    if (d.count > 0) std::memcpy(out, d.items, sizeof(platform::DateTime) * static_cast<std::size_t>(d.count));
    out += d.count;
    dateCounts.items[i] = d.count;
  }
  state = madeState;
}
