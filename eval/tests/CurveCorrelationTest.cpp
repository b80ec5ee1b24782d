/*
 * Checks that the correlations CorrelateSetSpans works out ahead for the result sets' date spans
 * equal, bit for bit, what CurveCorrelation gives for each span by itself. Both tests fill the
 * all-segments set with random equity points, give each set a start and end date, and read the
 * figures back from the workspace. The first test uses fixed spans and also checks how many
 * figures are stored; the second uses many random layouts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "eval/CurveCorrelation.h"
#include "eval/EvalWorkspace.h"
#include "results/GPResults.h"

namespace {

using platform::DateTime;

// In days, the unit of the dates: 0.5 / 86400.
constexpr double kHalfSecond = 5.787037037037037e-6;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Points in date order from day 40000, some sharing a date, values of either sign.
GPArray<DateValue> RandomPoints(std::mt19937& rng, std::int32_t count) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  GPArray<DateValue> points;
  double day = 40000.0;
  for (std::int32_t i = 0; i < count; ++i) {
    // The two comparisons use separate draws: about 10% of points repeat the date, 72% come one
    // day later and 18% come 0.25 to 5.25 days later. The day never goes back, which the tests
    // rely on when they set PointsInOrder to 1.
    day += u(rng) < 0.1 ? 0.0 : u(rng) < 0.8 ? 1.0 : 0.25 + 5.0 * u(rng);
    DateValue p;
    p.value = static_cast<float>(100000.0 + (u(rng) - 0.45) * 3000.0 * (1.0 + i % 7));
    if (u(rng) < 0.05) p.value = -p.value;
    p.date = DateTime(day);
    points.Add(p);
  }
  return points;
}

// A span bound on a point's date, just beside it, or beyond the points.
double RandomBound(std::mt19937& rng, const GPArray<DateValue>& points) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  // An empty list must leave here, since the line below indexes a point. The range starts ten days
  // before the first point.
  if (points.count == 0 || u(rng) < 0.1) return 39990.0 + u(rng) * 20.0;
  const double day = points[static_cast<std::int32_t>(u(rng) * points.count)].date.Value();
  // The tests widen spans by half a second each way, so a bound that far from a point puts the
  // widened edge right at the point's date.
  const double offsets[] = {0.0, -kHalfSecond, kHalfSecond, -0.5, 0.5};
  return day + offsets[static_cast<int>(u(rng) * 5.0)];
}

}  // namespace

TEST(CurveCorrelation, SetSpansWorkedOutAheadAreTheOnesEachSetWorksOut) {
  std::mt19937 rng(5);
  GPArrayF<double> logs;
  GPResults results;
  results.metrics[ResultAllSegs].equityPoints = RandomPoints(rng, 900);
  const GPArray<DateValue>& points = results.metrics[ResultAllSegs].equityPoints;
  auto day = [&](std::int32_t i) { return DateTime(points[i].date.Value()); };
  // Three segments, the three all-trades sets on the whole span, one set whose span is not valid.
  const std::int32_t bounds[][2] = {{0, 539}, {540, 719}, {720, 899}, {0, 899}, {0, 899}, {0, 899}};
  for (std::int32_t s = 0; s < kResultSetCount; ++s) {
    results.metrics[s].startDate = day(bounds[s][0]);
    results.metrics[s].endDate = day(bounds[s][1]);
  }
  results.metrics[ResultAllShort].endDate = DateTime::MakeNull();
  // Four figures for six sets: the three segments have a span each and the sets on the whole span
  // share one. None are expected when PointsInOrder is not 1 or the sizing method is 2.
  struct Case {
    std::int32_t pointsInOrder, sizingMethod, expected;
  } cases[] = {{1, 0, 4}, {1, 1, 4}, {1, 2, 0}, {0, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    EvalWorkspace ws;
    ws.PointsInOrder = c.pointsInOrder;
    ws.Sizing.method = c.sizingMethod;
    CorrelateSetSpans(results, ws);
    ASSERT_EQ(ws.CorrelationsAheadCount, c.expected);
    for (std::int32_t s = 0; s < kResultSetCount && c.expected > 0; ++s) {
      const CMetric& m = results.metrics[s];
      if (m.endDate.GetStatus() != DateTime::Valid) continue;
      const EvalWorkspace::SpanMemo* found = nullptr;
      for (std::int32_t i = 0; i < ws.CorrelationsAheadCount; ++i) {
        const EvalWorkspace::SpanMemo& a = ws.CorrelationsAhead[i];
        // Stored spans carry the sets' own dates, without the half second, so exact equality finds
        // them.
        if (a.from == m.startDate.Value() && a.to == m.endDate.Value()) found = &a;
      }
      ASSERT_NE(found, nullptr) << s;
      const double alone =
          CurveCorrelation(points, m.startDate.Value() - kHalfSecond, m.endDate.Value() + kHalfSecond, true, false, logs);
      EXPECT_TRUE(SameBits(found->value, alone)) << s;
      // Rules out a match in which both figures are merely zero.
      EXPECT_NE(found->value, 0.0) << s;
    }
  }
}

TEST(CurveCorrelation, SpansSweptInsideTheLongestGiveTheFiguresOfEachAlone) {
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> pick(0, 9);
  GPArrayF<double> logs;
  for (std::int32_t count : {1, 2, 5, 40, 600}) {
    GPResults results;
    results.metrics[ResultAllSegs].equityPoints = RandomPoints(rng, count);
    const GPArray<DateValue>& points = results.metrics[ResultAllSegs].equityPoints;
    for (int c = 0; c < 80; ++c) {
      // Segments one after another inside the whole span, as a run's sets
      // lie, or with random bounds: overlapping, with gaps, empty, beyond
      // the points or backward.
      const bool laidOut = c % 2 == 0;
      double cuts[4];
      for (double& cut : cuts) cut = RandomBound(rng, points);
      // Sorted, the four cuts bound three segments: set s runs from cuts[s] to cuts[s + 1], and
      // the whole span from cuts[0] to cuts[3].
      std::sort(cuts, cuts + 4);
      for (std::int32_t s = 0; s < kResultSetCount; ++s) {
        double from = RandomBound(rng, points), to = RandomBound(rng, points);
        // Half of the segments start 1.5 seconds after the cut, so that a gap remains once both
        // neighbours are widened by half a second. The others start on the cut itself, and their
        // widened spans overlap the one before.
        if (laidOut && s < 3) from = cuts[s] + (pick(rng) < 5 ? kHalfSecond * 3.0 : 0.0), to = cuts[s + 1];
        if (laidOut && s >= 3) from = cuts[0] - (pick(rng) < 3 ? 1.0 : 0.0), to = cuts[3];
        // Only some backward spans are turned round; the rest stay backward as a case of their
        // own.
        if (!laidOut && pick(rng) < 7 && from > to) std::swap(from, to);
        results.metrics[s].startDate = DateTime(from);
        results.metrics[s].endDate = DateTime(to);
      }
      if (pick(rng) == 0) results.metrics[ResultAllShort].endDate = DateTime::MakeNull();
      // Both settings of ShareSpanFigures must give the same bits. Each gets a new workspace, so
      // no figure carries over from the other.
      for (bool nested : {true, false}) {
        EvalWorkspace ws;
        ws.PointsInOrder = 1;
        ws.ShareSpanFigures = nested;
        CorrelateSetSpans(results, ws);
        // The number of stored spans varies with the random bounds, so each one present is checked
        // against its own dates.
        for (std::int32_t i = 0; i < ws.CorrelationsAheadCount; ++i) {
          const EvalWorkspace::SpanMemo& a = ws.CorrelationsAhead[i];
          const double alone = CurveCorrelation(points, a.from - kHalfSecond, a.to + kHalfSecond, true, false, logs);
          EXPECT_TRUE(SameBits(a.value, alone))
              << count << " case " << c << " span " << i << (nested ? " nested" : " in pairs") << ": " << a.value
              << " vs " << alone;
        }
      }
    }
  }
}
