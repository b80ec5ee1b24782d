/*
 * Finds the bars each market can use in a run and divides them by date into three segments, stored
 * in the markets' records. A first pass sets every market's first and last bar; the dates of those
 * bars give one common span. The build's own run, or a later run on the same markets and dates,
 * cuts that span at two boundaries set by the fractions. Other runs are cut at the start and end
 * of the build period instead. In both cases segments are made in time order, since each starts
 * from the end of the one before it.
 */
#include "eval/SegmentBars.h"

#include <algorithm>

#include "core/UtilitiesDateTime.h"
#include "data/GPMarkets.h"
#include "genome/GPGenome.h"
#include "genome/SimulationRecords.h"

namespace {

using platform::DateTime;

// The default {0, -1} stands for no bars; code that reads the stored bounds recognises an empty
// segment by a last bar below the first.
struct Range {
  std::int32_t first = 0;
  std::int32_t last = -1;
  bool Empty() const { return first < 0 || last < first; }
};

// The bars of [from, to], {0, -1} where none; `previous` is the segment before
// it in time: the new one starts right after it, or, opening the data, after
// the bars of history. skipFirstAt / dropLastAt: a bar stamped exactly there
// belongs to the neighbouring segment.
Range SegmentOf(const MarketData& m, const DateTime& from, const DateTime& to, const Range* previous,
                std::int32_t barsBack, std::int32_t lastBar, const DateTime* skipFirstAt = nullptr,
                const DateTime* dropLastAt = nullptr) {
  std::int32_t first = -1, last = -1;
  m.FindBarRange(from, to, first, last);
  if (first < 0 || last < 0) return Range{};
  if (dropLastAt != nullptr && m.dates.items[last] == *dropLastAt) --last;
  if (previous != nullptr && !previous->Empty()) {
    // Both date ranges include a bar stamped exactly on their common boundary, so counting on from
    // the previous segment keeps it from being used twice: if bar 199 sits on the boundary and
    // ends the earlier segment, this one starts at 200.
    first = previous->last + 1;
  } else {
    if (skipFirstAt != nullptr && m.dates.items[first] == *skipFirstAt) ++first;
    first += IsCurve(m) ? 0 : barsBack;
  }
  // The cap matters where `to` lies beyond the run, as when segment 0 is asked for up to a build
  // start that comes after the run's end.
  const Range r{first, std::min(last, lastBar)};
  return r.Empty() ? Range{} : r;
}

void Store(CalcData& c, const Range& s0, const Range& s1, const Range& s2) {
  c.seg0First = s0.first, c.seg0Last = s0.last;
  c.seg1First = s1.first, c.seg1Last = s1.last;
  c.seg2First = s2.first, c.seg2Last = s2.last;
}

bool HasIntradayBuildMarket(const GPMarkets& build) {
  for (std::int32_t i = 0; i < build.GetNumMarkets(); ++i) {
    const MarketData& m = build.GetMarket(i);
    if (!IsCurve(m) && (m.barType == kBarIntraday || m.barType == kBarTick || m.barType == kBarRange)) return true;
  }
  return false;
}

// Time of day counts only with intraday bars: stamps of 09:30 and 16:00 on one day are the same
// date for daily markets but differ for intraday ones.
bool SameRunDate(const DateTime& a, const DateTime& b, bool intraday) {
  if (DateTimeToYYYYMMDD(a) != DateTimeToYYYYMMDD(b)) return false;
  return !intraday || DateTimeToHHMMSS(a) == DateTimeToHHMMSS(b);
}

}  // namespace

void SetSegmentBars(GPGenome& genome, GPArray<CalcData>& states, const GPMarkets& markets,
                    GPArrayF<std::int32_t>& invalidFlags, std::int32_t onBuildMarkets) {
  genome.RunStartDate = markets.startDate;
  genome.RunEndDate = markets.endDate;
  const std::int32_t n = markets.GetNumMarkets();
  const std::int32_t barsBack = genome.BarsBack;

  for (std::int32_t i = 0; i < n; ++i) {
    const MarketData& m = markets.GetMarket(i);
    std::int32_t first = -1, last = -1;
    m.FindBarRange(m.startDate, m.endDate, first, last);
    CalcData& c = states[i];
    c.firstBar = IsCurve(m) ? first : first + barsBack;
    c.lastBar = last;
    // With 50 bars of history and bars 10 to 40 in the dates, the first usable bar would be 60,
    // past the last, so the market is flagged.
    invalidFlags[i] = c.lastBar < c.firstBar ? 1 : 0;
  }

  // The span from the earliest first bar to the latest last bar of the markets that trade or chart.
  DateTime start = markets.endDate, end = markets.startDate;
  for (std::int32_t i = 0; i < n; ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (m.dataSeries != 0 && !IsCurve(m)) continue;
    // The market's bars found above, read back from its record.
    const CalcData& c = states[i];
    // Taking the history off again makes the span start at the first bar found, so the fractions
    // below are measured over the history bars too.
    const std::int32_t first = IsCurve(m) ? c.firstBar : c.firstBar - barsBack, last = c.lastBar;
    if (first >= 0 && m.dates.items[first].GetStatus() == DateTime::Valid && m.dates.items[first] < start)
      start = m.dates.items[first];
    if (last >= 0 && m.dates.items[last].GetStatus() == DateTime::Valid && m.dates.items[last] > end)
      end = m.dates.items[last];
  }
  const bool spanValid = start.GetStatus() == DateTime::Valid && end.GetStatus() == DateTime::Valid;
  const double span = spanValid ? end.Value() - start.Value() : 0.0;
  const GPSettings& a = genome.BuildSettings;
  // Over 100 days with 0.6 for training and 0.2 for test, the boundaries fall at days 60 and 80,
  // or at 20 and 80 when the test comes first.
  const DateTime boundary1(start.Value() + span * (a.TestFirst != 0 ? a.TestFraction : a.TrainFraction));
  const DateTime boundary2(start.Value() + span * (a.TrainFraction + a.TestFraction));

  auto buildSegments = [&]() {
    genome.Results.onBuildMarkets = 1;
    for (std::int32_t i = 0; i < n; ++i) {
      const MarketData& m = markets.GetMarket(i);
      CalcData& c = states[i];
      const Range early = SegmentOf(m, start, boundary1, nullptr, barsBack, c.lastBar);
      const Range middle = SegmentOf(m, boundary1, boundary2, &early, barsBack, c.lastBar);
      const Range late = SegmentOf(m, boundary2, end, &middle, barsBack, c.lastBar);
      // Segment 0 is training and segment 1 test whatever their order in time, so with the test
      // first the earliest bars go to segment 1.
      if (genome.TestFirst != 0)
        Store(c, middle, early, late);
      else
        Store(c, early, middle, late);
    }
  };

  if (onBuildMarkets == 1) {
    // Must be set before the call, because buildSegments reads the order from the genome; a later
    // run that repeats the build uses the order kept here.
    genome.TestFirst = a.TestFirst;
    buildSegments();
    return;
  }

  const GPMarkets& build = genome.BuildMarkets;
  const bool match = genome.MarketsMatch(markets) != 0;
  const bool buildDatesValid =
      build.startDate.GetStatus() == DateTime::Valid && build.endDate.GetStatus() == DateTime::Valid;
  const DateTime& runStart = genome.RunStartDate;
  const DateTime& runEnd = genome.RunEndDate;
  if (match && buildDatesValid) {
    const bool intraday = HasIntradayBuildMarket(build);
    if (SameRunDate(runStart, build.startDate, intraday) && SameRunDate(runEnd, build.endDate, intraday)) {
      buildSegments();
      return;
    }
  }
  genome.Results.onBuildMarkets = 0;
  const DateTime& bs = build.startDate;
  const DateTime& be = build.endDate;
  for (std::int32_t i = 0; i < n; ++i) {
    const MarketData& m = markets.GetMarket(i);
    CalcData& c = states[i];
    Range s0, s1, s2;
    if (!(match && buildDatesValid)) {
      s2 = SegmentOf(m, runStart, runEnd, nullptr, barsBack, c.lastBar);
    } else if (runStart <= bs && runEnd <= be) {
      s0 = SegmentOf(m, runStart, bs, nullptr, barsBack, c.lastBar, nullptr, &bs);
      s1 = SegmentOf(m, bs, runEnd, &s0, barsBack, c.lastBar);
    } else if (runStart >= bs && runEnd <= be) {
      s1 = SegmentOf(m, runStart, runEnd, nullptr, barsBack, c.lastBar);
    } else if (runStart <= bs && runEnd >= be) {
      s0 = SegmentOf(m, runStart, bs, nullptr, barsBack, c.lastBar, nullptr, &bs);
      s1 = SegmentOf(m, bs, be, &s0, barsBack, c.lastBar);
      // A bar stamped at the build's end belongs to segment 1. The skip at `be` acts only when
      // segment 1 is empty, as otherwise this segment already starts after its last bar.
      s2 = SegmentOf(m, be, runEnd, &s1, barsBack, c.lastBar, &be);
    } else {
      s1 = SegmentOf(m, runStart, be, nullptr, barsBack, c.lastBar);
      s2 = SegmentOf(m, be, runEnd, &s1, barsBack, c.lastBar, &be);
    }
    Store(c, s0, s1, s2);
  }
}
