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
  // A bar's date against the two valid ends as >= and <= take them (only a
  // valid date is ordered or equal against a valid one), written out here
  // so that each look is a few instructions rather than two calls.
  using platform::DateTime;
  const double linearFrom = DateTime::Linear(from.Value()), linearTo = DateTime::Linear(to.Value());
  auto atOrAfterFrom = [&](const DateTime& d) {
    if (d.GetStatus() != DateTime::Valid) return false;
    const double linear = DateTime::Linear(d.Value());
    return linearFrom < linear || std::fabs(linear - linearFrom) < DateTime::kHalfSecond;
  };
  auto atOrBeforeTo = [&](const DateTime& d) {
    if (d.GetStatus() != DateTime::Valid) return false;
    const double linear = DateTime::Linear(d.Value());
    return linear < linearTo || std::fabs(linear - linearTo) < DateTime::kHalfSecond;
  };
  const DateTime* f = std::partition_point(begin, end, [&](const DateTime& d) { return !atOrAfterFrom(d); });
  if (f != end) first = static_cast<std::int32_t>(f - begin);
  const DateTime* l = std::partition_point(begin, end, atOrBeforeTo);
  if (l != begin) last = static_cast<std::int32_t>(l - begin) - 1;
}

std::int32_t GPPrices::FindBarByDate(const platform::DateTime& when, std::int32_t fromBar) const {
  if (when.GetStatus() != platform::DateTime::Valid) return -1;
  const std::int32_t n = std::min(barCount, dates.count);
  for (std::int32_t i = std::max(fromBar, 0); i < n; ++i)
    if (dates.items[i] == when) return i;  // equality needs both valid
  return -1;
}
