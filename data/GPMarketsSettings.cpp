/*
 * Derives run-wide settings from the markets in use and runs two passes over their prices.
 * UpdateSettings folds the primary markets into one session, bar type, tick size and averaged
 * parameter ranges, and CollectCustomIndicators joins the markets' indicator lists into one.
 * ComputeIdealTrades counts ideal trades for each date segment, which needs the set's common
 * dates, and NormalizePrices scales the closes market by market until cancelled. The loops walk
 * the included list, so it has to be up to date before a call.
 */
#include <array>
#include <limits>

#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPPricesDerived.h"
#include "data/GPSettings.h"
#include "data/IdealTrades.h"
#include "data/RunCancel.h"
#include "results/MetricIds.h"

namespace {

// Coarseness of the bar types, from tick to monthly; unknown bars do not count.
std::int32_t Coarseness(std::int32_t barType) {
  constexpr std::array<std::int32_t, 7> kRank = {1, 3, 4, 5, 0, 2, -1};  // by bar-type code
  // The bounds test keeps an unexpected code from reading past the table. The -1 it yields, like
  // that of code 6, can never exceed a rank already held.
  return barType >= 0 && barType < static_cast<std::int32_t>(kRank.size()) ? kRank[barType] : -1;
}

// Sums the (minimum, maximum) pairs of one kind of parameter range.
struct RangeSum {
  // Minimums and maximums are summed apart, so dividing both by the number of markets gives an
  // average range.
  double min = 0.0, max = 0.0;
  void Add(double lo, double hi) {
    min += lo;
    max += hi;
  }
};

// A market's own range when it has one; else its default range when the user
// set no range and the default was computed; else the settings' range.
void AddRange(RangeSum& sum, std::int32_t own, double ownMin, double ownMax, std::int32_t userSet,
              const MarketData& m, double settingsMin, double settingsMax) {
  if (own != 0)
    sum.Add(ownMin, ownMax);
  else if (userSet == 0 && m.defaultRangeSet != 0)
    sum.Add(m.defaultRangeMin, m.defaultRangeMax);
  else
    sum.Add(settingsMin, settingsMax);
}

// A metric counts as used when an objective, a build or top condition, or the selected list names
// it; the first hit ends the search.
bool UsesMetric(const GPSettings& s, const GPArrayF<std::int32_t>& selectedMetrics, std::int32_t metric) {
  for (const BuildObjective& o : s.Objectives)
    if (o.Metric == metric) return true;
  for (const FilterRule& r : s.BuildConds)
    if (r.Metric == metric) return true;
  for (const FilterRule& r : s.TopConds)
    if (r.Metric == metric) return true;
  return selectedMetrics.Contains(metric) != 0;
}

constexpr std::int32_t kCustomRangeType = 60;  // value type 60 + i: the custom range of list place i

}  // namespace

void GPMarkets::UpdateSettings(GPSettings& settings) const {
  // These fields are reset because some of them serve as running maximums below, where a value
  // from an earlier call would win. The stop, target and entry sizes are not reset, since they are
  // the fallback ranges.
  settings.SessionStart = platform::DateTime::MakeNull();
  settings.SessionEnd = platform::DateTime::MakeNull();
  settings.BarSize = 0.0;
  settings.PointValue = 1.0;
  settings.TradingCosts = 0.0;
  settings.TickSize = 0.0;
  settings.DataFileName.clear();
  settings.BarType = kBarTick;

  const MarketData* latestStart = nullptr;
  const MarketData* earliestEnd = nullptr;
  double bestStart = 0.0;
  // A start limit that any real session beats and an end limit far above a session time let the
  // first market with a session set both.
  double bestEnd = std::numeric_limits<float>::max();
  double bestTick = 0.0;
  std::int32_t coarsest = Coarseness(kBarTick);
  const MarketData* firstPrimary = nullptr;
  std::int32_t primaries = 0;
  RangeSum stop, target, entry;

  for (std::int32_t i = 0; i < included.count; ++i) {
    const MarketData& m = GetMarket(i);
    if (!IsPrimaryMarket(m)) continue;
    const SymbolData& s = m.symbol;
    if (firstPrimary == nullptr) firstPrimary = &m;
    ++primaries;
    if (s.SessionStart.GetStatus() != platform::DateTime::Null && s.SessionEnd.GetStatus() != platform::DateTime::Null) {
      // The result is the overlap of the sessions: 9:30 to 16:00 and 8:00 to 15:00 give 9:30 to
      // 15:00, with start and end taken from different markets. On a tie the earlier market in the
      // list stays.
      if (s.SessionStart.Value() > bestStart) {
        bestStart = s.SessionStart.Value();
        latestStart = &m;
      }
      if (s.SessionEnd.Value() < bestEnd) {
        bestEnd = s.SessionEnd.Value();
        earliestEnd = &m;
      }
    }
    // The point value travels with the largest tick size, so both come from the same market. If no
    // tick size is above 0, the point value stays 1.
    if (s.TickSize > bestTick) {
      bestTick = s.TickSize;
      settings.TickSize = s.TickSize;
      settings.PointValue = s.PointValue;
    }
    // The largest bar size and the coarsest bar type are sought separately and may come from
    // different markets.
    if (m.barSize > settings.BarSize) settings.BarSize = m.barSize;
    if (Coarseness(m.barType) > coarsest) {
      coarsest = Coarseness(m.barType);
      settings.BarType = m.barType;
    }
    // The settings' own range is read here and overwritten only after the loop, so each market
    // falls back to the same numbers.
    AddRange(stop, m.ownStopRange, m.stopRangeMin, m.stopRangeMax, settings.UserStopRange, m, settings.StopSizeMin,
             settings.StopSizeMax);
    AddRange(target, m.ownTargetRange, m.targetRangeMin, m.targetRangeMax, settings.UserTargetRange, m,
             settings.TargetSizeMin, settings.TargetSizeMax);
    AddRange(entry, m.ownEntryRange, m.entryRangeMin, m.entryRangeMax, settings.UserEntryRange, m,
             settings.EntrySizeMin, settings.EntrySizeMax);
  }

  if (markets.count > 0) {  // with no market of a session, the first market's, used or not
    settings.SessionStart = (latestStart != nullptr ? latestStart : &markets[0])->symbol.SessionStart;
    settings.SessionEnd = (earliestEnd != nullptr ? earliestEnd : &markets[0])->symbol.SessionEnd;
  }
  // Without a primary market there is nothing to average: leaving here avoids a division by zero
  // and keeps the parameter ranges as they were.
  if (primaries == 0) return;
  // Stop ranges of 100 to 500 and 300 to 900 sum to 400 and 1400, which over two markets gives 200
  // to 700.
  settings.StopSizeMin = stop.min / primaries;
  settings.StopSizeMax = stop.max / primaries;
  settings.TargetSizeMin = target.min / primaries;
  settings.TargetSizeMax = target.max / primaries;
  settings.EntrySizeMin = entry.min / primaries;
  settings.EntrySizeMax = entry.max / primaries;
  settings.TradingCosts = firstPrimary->costs;
  settings.DataFileName = firstPrimary->symbol.FileName;
}

// The primary market's list replaces the settings' list and the other data series are appended to
// it. With used markets but no primary, the existing list is kept and extended; with markets but
// none used it is emptied; with no markets at all it stays.
void GPMarkets::CollectCustomIndicators(GPSettings& settings, int version) const {
  if (included.count > 0) {
    const std::int32_t primary = FirstPrimaryMarket();
    if (primary >= 0) {
      settings.CustInds = GetMarket(primary).symbol.CustInds;
      for (CustInd& indicator : settings.CustInds) indicator.DataSeries = 0;
    }
    for (std::int32_t i = 0; i < included.count; ++i) {
      const MarketData& m = GetMarket(i);
      // Series 0 is skipped because the primary market's indicators were already taken above.
      if (m.used == 0 || m.dataSeries == 0 || IsEquityCurveMarket(m)) continue;
      for (const CustInd& indicator : m.symbol.CustInds) {
        // The place is noted before adding, so that a count that has not grown shows there is no
        // new element to label.
        const std::int32_t place = settings.CustInds.count;
        settings.CustInds.Add(indicator);  // a refused growth drops the indicator and is counted
        if (settings.CustInds.count > place) settings.CustInds[place].DataSeries = m.dataSeries;
      }
    }
  } else if (markets.count > 0) {
    settings.CustInds.RemoveAll();
  }
  // A custom range is named by the indicator's place in its list; appended
  // indicators have a new place.
  for (std::int32_t place = 0; place < settings.CustInds.count; ++place) {
    // An indicator of type 62 in its own market's list that lands at place 5 becomes type 65;
    // types below 60 are left alone.
    CustInd& indicator = settings.CustInds[place];
    if (indicator.ReturnType >= kCustomRangeType) indicator.ReturnType = kCustomRangeType + place;
  }
  UpgradeSettings(settings, version);
}

void GPMarkets::ComputeIdealTrades(const GPSettings& settings, const GPArrayF<std::int32_t>& selectedMetrics) {
  idealTradesUsed = 0;
  if (settings.DNNMode == 0 && UsesMetric(settings, selectedMetrics, MetricIdealMatchesPct)) idealTradesUsed = 1;
  // The four trade counts keep their earlier values on this path, so they mean something only
  // while idealTradesUsed is 1.
  if (idealTradesUsed == 0) return;

  // The segment codes index these arrays, so they have to lie within 0 to 2. The dates are the
  // same for each market and are worked out once.
  platform::DateTime from[3], to[3];
  for (std::int32_t segment = kSegmentTraining; segment <= kSegmentValidation; ++segment)
    GetSegmentDates(from[segment], to[segment], segment, settings);
  idealTradesTraining = idealTradesTest = idealTradesValidation = 0;
  for (std::int32_t i = 0; i < included.count; ++i) {
    MarketData& m = GetMarket(i);
    if (!IsPrimaryMarket(m)) continue;
    ::ComputeIdealTrades(m, m.barCount - 1, settings);
    // The trades have to be computed for this market first, since the three counts are taken from
    // its own list.
    idealTradesTraining += CountIdealTradesBetween(m, from[kSegmentTraining], to[kSegmentTraining]);
    idealTradesTest += CountIdealTradesBetween(m, from[kSegmentTest], to[kSegmentTest]);
    idealTradesValidation += CountIdealTradesBetween(m, from[kSegmentValidation], to[kSegmentValidation]);
  }
  // The total is the sum of the segments and not the length of the trade lists.
  idealTradesTotal = idealTradesTraining + idealTradesTest + idealTradesValidation;
}

// Cancelling stops between markets or inside one: markets already done keep their normalized
// series, and later ones are not touched.
void GPMarkets::NormalizePrices(std::int32_t lookBack, platform::Event* cancelEvent) {
  for (std::int32_t i = 0; i < included.count; ++i) {
    MarketData& m = GetMarket(i);
    if (RunCancelled(&GlobalStopFlag, cancelEvent)) return;
    if (IsPrimaryMarket(m) && NormalizeClose(m, lookBack, cancelEvent) == 0) return;  // it set the event
  }
}
