#include <algorithm>
#include <cmath>

#include "data/GPPrices.h"
#include "data/RealTolerance.h"

void GPPrices::GetIntrabarPath(std::int32_t bar, double out[4]) const {
  if (symbol.SymbolType == kSymbolCustomIndicator) return;
  if (bar < 0 || bar >= barCount || bar >= open.count || bar >= high.count || bar >= low.count ||
      bar >= close.count)
    return;
  const double o = open.items[bar];
  const double h = high.items[bar];
  const double l = low.items[bar];
  out[0] = o;
  out[3] = close.items[bar];
  // (H - O) - (O - L): positive when the low lies nearer to the open; a tie goes low first.
  const double d = h + l - 2.0 * o;
  if (d > 0.0 || std::fabs(d) < kSettingsRealTolerance) {
    out[1] = l;
    out[2] = h;
  } else {
    out[1] = h;
    out[2] = l;
  }
}

void GPPrices::FindBarRange(const platform::DateTime& from, const platform::DateTime& to, std::int32_t& first,
                            std::int32_t& last) const {
  first = last = -1;
  if (from.GetStatus() != platform::DateTime::Valid || to.GetStatus() != platform::DateTime::Valid) return;
  const std::int32_t n = std::min(barCount, dates.count);
  // The converted bars run forward in time: two binary searches, as every
  // evaluation asks for several ranges per market.
  const platform::DateTime* begin = dates.items;
  const platform::DateTime* end = dates.items + n;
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
