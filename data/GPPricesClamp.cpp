/*
 * Refits the chosen date range to the limits found by a fresh scan of the price file. The result
 * is 1 when the scan reports true or a bound takes a new value, else 0.
 */
#include "data/GPPrices.h"

namespace {

bool ValidAndEqual(const platform::DateTime& a, const platform::DateTime& b) {
  return a.GetStatus() == platform::DateTime::Valid && a == b;
}

}  // namespace

std::int32_t GPPrices::ClampDatesToFile(const GPArray<std::wstring>& folders) {
  // A range that covered the whole file follows the file.
  const bool coveredStart = ValidAndEqual(startDate, symbol.FirstDate);
  const bool coveredEnd = ValidAndEqual(endDate, symbol.LastDate);

  // Must follow the two flags above, which compare the range with the limits held before the scan.
  std::int32_t result = symbol.ScanFileDates(folders) ? 1 : 0;
  const platform::DateTime& first = symbol.FirstDate;
  const platform::DateTime& last = symbol.LastDate;

  if (startDate.GetStatus() == platform::DateTime::Null || startDate < first || coveredStart) {
    // A bound already valid and equal to the limit is rewritten without counting as a change.
    if (!ValidAndEqual(startDate, first)) result = 1;
    startDate = first;
  }
  if (endDate.GetStatus() == platform::DateTime::Null || endDate > last || coveredEnd) {
    if (!ValidAndEqual(endDate, last)) result = 1;
    endDate = last;
  }
  return result;
}
