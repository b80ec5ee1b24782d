/*
 * Keep records the bars' stamp and a small fingerprint of each market's date list, and Matches
 * later compares these with the present ones, which costs a few comparisons per market however
 * long the lists are.
 */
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
    // The end dates are copied, so a later check reads nothing through the kept pointer, whose
    // storage may be gone by then.
    list.first = d.items[0];
    list.last = d.items[d.count - 1];
  }
  return list;
}

bool SameDate(const DateTime& a, const DateTime& b) {
  const double x = a.Value(), y = b.Value();
  // Comparing bits lets a NaN day equal itself, which == would not.
  return a.GetStatus() == b.GetStatus() && std::memcmp(&x, &y, sizeof x) == 0;
}

}  // namespace

bool DayStartsSource::Matches(std::uint64_t nowStamp, const GPMarkets& markets) const {
  const std::int32_t n = markets.GetNumMarkets();
  // A kept state of 0 matches too, so an unusable result is also remembered.
  if (state < 0 || nowStamp == 0 || nowStamp != barsStamp || n != dateLists.count) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    const DateList seen = ListOf(markets.GetMarket(i).dates), & kept = dateLists.items[i];
    if (seen.items != kept.items || seen.count != kept.count ||
        (seen.count > 0 && !(SameDate(seen.first, kept.first) && SameDate(seen.last, kept.last))))
      return false;
  }
  return true;
}

void DayStartsSource::Keep(std::uint64_t nowStamp, const GPMarkets& markets, std::int32_t madeState) {
  // Set again only once every list is filled, so an early return leaves nothing that matches.
  state = -1;
  const std::int32_t n = markets.GetNumMarkets();
  barsStamp = nowStamp;
  if (barsStamp == 0 || !FitCount(dateLists, n)) return;
  for (std::int32_t i = 0; i < n; ++i) dateLists.items[i] = ListOf(markets.GetMarket(i).dates);
  state = madeState;
}
