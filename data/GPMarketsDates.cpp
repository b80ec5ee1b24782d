/*
 * Moves dates between a set of markets and its members. GetSegmentDates cuts the common range into
 * training, test and validation; ApplyStartDate and ApplyEndDate hand the common dates down to the
 * markets in use, fitted to their files. ComputeDateSpan goes the other way and derives the common
 * range from the markets, but only while one of the common dates is not valid.
 */
#include "data/GPMarkets.h"
#include "data/GPSettings.h"

namespace {

using platform::DateTime;
using platform::DateTimeSpan;

DateTime After(const DateTime& start, double days) { return start + DateTimeSpan(days); }

// The common date pulled onto the market's data file: not before its first date,
// not after its last, when the file's dates are known.
DateTime WithinFile(const DateTime& common, const SymbolData& s) {
  // One null file date is enough to leave the common date alone, and a common date that is not
  // valid is passed on as it stands.
  if (s.FirstDate.GetStatus() == DateTime::Null || s.LastDate.GetStatus() == DateTime::Null ||
      common.GetStatus() != DateTime::Valid)
    return common;
  if (s.FirstDate.GetStatus() == DateTime::Valid && s.FirstDate > common) return s.FirstDate;
  if (s.LastDate.GetStatus() == DateTime::Valid && s.LastDate < common) return s.LastDate;
  return common;
}

}  // namespace

void GPMarkets::GetSegmentDates(DateTime& start, DateTime& end, std::int32_t segment,
                                const GPSettings& settings) const {
  // With a span of 100 days, TrainFraction 0.6 and TestFraction 0.3, training takes days 0 to 60
  // and test 60 to 90. With TestFirst set, test takes 0 to 30 and training 30 to 90. Neighbouring
  // segments share their boundary date.
  const double span = (endDate - startDate).GetTotalDays();
  const double training = span * settings.TrainFraction;
  const double test = span * settings.TestFraction;
  const bool testFirst = settings.TestFirst != 0;
  switch (segment) {
    case kSegmentTraining:
      start = testFirst ? After(startDate, test) : startDate;
      end = After(startDate, testFirst ? test + training : training);
      return;
    case kSegmentTest:
      start = testFirst ? startDate : After(startDate, training);
      end = After(startDate, testFirst ? test : training + test);
      return;
    case kSegmentValidation:
      // Validation takes what the two fractions leave, so its start does not depend on TestFirst.
      start = After(startDate, training + test);
      end = endDate;
      return;
    default:
      start.SetStatus(DateTime::Invalid);
      end.SetStatus(DateTime::Invalid);
      return;
  }
}

void GPMarkets::ApplyStartDate() {
  for (std::int32_t i = 0; i < included.count; ++i) {
    MarketData& m = GetMarket(i);
    m.startDate = WithinFile(startDate, m.symbol);
  }
}

void GPMarkets::ApplyEndDate() {
  for (std::int32_t i = 0; i < included.count; ++i) {
    MarketData& m = GetMarket(i);
    m.endDate = WithinFile(endDate, m.symbol);
  }
}

void GPMarkets::ComputeDateSpan() {
  // Two valid dates are kept; if either is not valid, both are derived again.
  if (startDate.GetStatus() == DateTime::Valid && endDate.GetStatus() == DateTime::Valid) return;
  startDate = endDate = DateTime::Now();
  const DateTime* earliest = nullptr;
  const DateTime* latest = nullptr;
  for (std::int32_t i = 0; i < included.count; ++i) {
    const MarketData& m = GetMarket(i);
    // Other markets in the list do not widen the span.
    if (!IsPrimaryMarket(m) && !IsEquityCurveMarket(m)) continue;
    if (m.startDate.GetStatus() == DateTime::Valid && (earliest == nullptr || m.startDate < *earliest))
      earliest = &m.startDate;
    if (m.endDate.GetStatus() == DateTime::Valid && (latest == nullptr || m.endDate > *latest)) latest = &m.endDate;
  }
  // Each end falls back to the current time on its own when no counted market has a valid date for
  // it.
  if (earliest != nullptr) startDate = *earliest;
  if (latest != nullptr) endDate = *latest;
}
