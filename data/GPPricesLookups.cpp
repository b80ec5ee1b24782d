#include <algorithm>
#include <cmath>

#include "data/GPPrices.h"
#include "data/RealTolerance.h"

void GPPrices::FindBarRange(const platform::DateTime& from, const platform::DateTime& to, std::int32_t& first,
                            std::int32_t& last) const {
  first = last = -1;
  if (from.GetStatus() != platform::DateTime::Valid || to.GetStatus() != platform::DateTime::Valid) return;
  const std::int32_t n = std::min(barCount, dates.count);
  // The converted bars run forward in time: two binary searches, as every
  // evaluation asks for several ranges per market.
  const platform::DateTime* begin = dates.items;
  const platform::DateTime* end = dates.items + n;
  // (The dates' comparisons are inline: each look is a few instructions.)
  const platform::DateTime* f =
      std::partition_point(begin, end, [&](const platform::DateTime& d) { return !(d >= from); });
  if (f != end) first = static_cast<std::int32_t>(f - begin);
  const platform::DateTime* l =
      std::partition_point(begin, end, [&](const platform::DateTime& d) { return d <= to; });
  if (l != begin) last = static_cast<std::int32_t>(l - begin) - 1;
}

std::int32_t GPPrices::FindBarByDate(const platform::DateTime& when, std::int32_t fromBar) const {
  if (when.GetStatus() != platform::DateTime::Valid) return -1;
  const std::int32_t n = std::min(barCount, dates.count);
  for (std::int32_t i = std::max(fromBar, 0); i < n; ++i)
    if (dates.items[i] == when) return i;  // equality needs both valid
  return -1;
}
