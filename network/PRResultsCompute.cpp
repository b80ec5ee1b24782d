/*
 * Scores a network's outputs against the market's real prices. For each active market the scaled
 * outputs are first mapped back to prices, in mode 3 also copied into that market's price result,
 * and then compared bar by bar with the close h bars later. Each comparison goes into the running
 * sums of its data segment, which span all scored markets and become metrics only after the market
 * loop. A stop request ends the loops early, and the metrics then cover the bars counted so far.
 */
#include <algorithm>
#include <cmath>

#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "network/PRPriceAccess.h"
#include "network/PRResults.h"
#include "results/SampleStdDev.h"

namespace {

// Prices no larger than this in size count as zero, which keeps the percentage divisions from
// blowing up.
constexpr double kTiny = 2.220446049250313e-16;     // 2^-52
constexpr double kSmall = 1.1920928955078125e-07;   // 2^-23
constexpr double kLargest = 3.4028234663852886e+38;  // largest 32-bit float

// The running sums of one data segment.
struct SegmentSums {
  double squaredError = 0.0;
  double gain = 0.0;
  double absError = 0.0;
  double pctError = 0.0;
  GPArrayF<double> q;
  // Both minimums start at the largest float so that the first error added replaces them.
  double minAbsError = kLargest;
  double minPctError = kLargest;
  double maxAbsError = 0.0;
  double maxPctError = 0.0;
  std::int32_t hits = 0;
  std::int32_t count = 0;

  SegmentSums() {
    q.Allocate(1024);
    q.growBy = 512;
  }

  void Add(double squared, double r, double qValue, double absErr, double pctErr, bool hit) {
    squaredError += squared;
    gain += r;
    absError += absErr;
    pctError += pctErr;
    q.Add(qValue);
    minAbsError = std::min(minAbsError, absErr);
    minPctError = std::min(minPctError, pctErr);
    maxAbsError = std::max(maxAbsError, absErr);
    maxPctError = std::max(maxPctError, pctErr);
    if (hit) ++hits;
    ++count;
  }

  // With no bar counted the metrics stay as they were, valid included; otherwise the division by c
  // would fail and the starting minimums would show up as errors.
  void Finish(PRMetrics& metrics) const {
    if (count <= 0 || metrics.values.count < kPRMetricCount) return;
    const double c = count;
    double* v = metrics.values.items;
    v[kPRMeanSqrError] = squaredError / c;
    v[kPRNetPoints] = gain;
    v[kPRNetPointsPerBar] = gain / c;
    double sumQ = 0.0;
    for (double value : q) sumQ += value;
    v[kPRPctGainPerBar] = q.count > 0 ? sumQ / q.count : 0.0;
    const double sd = SampleStdDev(q);
    // Average percentage gain over its standard deviation. When the gains hardly vary the ratio is
    // fixed at 100 for a positive average and at -100 for a zero or negative one.
    v[kPRGainRatio] = sd > kSmall ? v[kPRPctGainPerBar] / sd : (v[kPRPctGainPerBar] > 0.0 ? 100.0 : -100.0);
    v[kPRDirCorrectPct] = 100.0 * hits / c;
    v[kPRAveErrorPct] = pctError / c;
    v[kPRAveErrorPts] = absError / c;
    v[kPRMaxErrorPct] = maxPctError;
    v[kPRMaxErrorPts] = maxAbsError;
    v[kPRMinErrorPct] = minPctError;
    v[kPRMinErrorPts] = minAbsError;
    metrics.valid = 1;
  }
};

// Segment of a prediction bar; a bar in no segment takes the previous sample's.
int SegmentOf(const MarketSegmentBars& bars, std::int32_t b, int previous) {
  // Ranges include both ends and are tested in order, so a bar lying in two of them counts for the
  // earlier segment.
  if (b >= bars.trainFirst && b <= bars.trainLast) return 0;
  if (b >= bars.testFirst && b <= bars.testLast) return 1;
  if (b >= bars.validateFirst && b <= bars.validateLast) return 2;
  return previous;
}


}  // namespace

void PRResults::Compute(const GPMarkets& markets, const GPArrayF<GPArrayF<double>>& outputs,
                        const GPArrayF<GPArrayF<std::int32_t>>& samples, const GPSettings& settings,
                        const GPArrayF<MarketSegmentBars>& segments,
                        std::int32_t complexity, std::int32_t mode, const PRRunControl& control) {
  // At least one bar ahead, because h is a divisor below and open[b + 1] must not lie beyond bar b
  // + h.
  const std::int32_t h = std::max(settings.DNNBarsAhead, 1);
  const std::int32_t batchSize = settings.DNNBatchSize;
  // Complexity does not come from the sums, so it is set here even for segments that end up with
  // no counted bar.
  for (PRMetrics& m : metrics)
    if (m.values.count > kPRComplexity) m.values[kPRComplexity] = complexity;

  if (mode == 3) {
    // The active markets are counted first so that the list is sized once, before the loop fills
    // it by index.
    std::int32_t active = 0;
    for (std::int32_t j = 0; j < markets.GetNumMarkets(); ++j)
      if (IsPrimaryMarket(markets.GetMarket(j))) ++active;
    priceResults.SetSize(active);
  }

  SegmentSums sums[kPRSegments];
  GPArrayF<double> mapped;
  // Counts active markets and picks the price result, while j runs over all markets in use and
  // picks outputs, samples and segments. The two drift apart as soon as a market is skipped.
  std::int32_t i = 0;
  bool stopped = false;
  for (std::int32_t j = 0; j < markets.GetNumMarkets() && !stopped; ++j) {
    const MarketData& market = markets.GetMarket(j);
    if (!IsPrimaryMarket(market)) continue;
    if (control.StopRequested(false)) break;
    const GPPrices& prices = market;
    const MarketSegmentBars bars = j < segments.count ? segments[j] : MarketSegmentBars{};
    static const GPArrayF<double> kNoOutputs;
    static const GPArrayF<std::int32_t> kNoSamples;
    const GPArrayF<double>& out = j < outputs.count ? outputs[j] : kNoOutputs;
    const GPArrayF<std::int32_t>& list = j < samples.count ? samples[j] : kNoSamples;
    // The smallest of the three keeps both list[k] and out[k] within range in mode 0.
    const std::int32_t listed = std::min({batchSize, list.count, out.count});
    auto predictionBar = [&](std::int32_t k) { return bars.firstBar + (mode == 3 ? k : list[k]); };

    // Map the outputs back to prices.
    const std::int32_t toMap = mode == 3 ? out.count : std::max(listed, 0);
    mapped.SetSize(toMap);
    std::int32_t nMapped = 0;
    for (; nMapped < toMap && nMapped < mapped.count; ++nMapped) {
      if (control.Interrupted()) break;
      const std::int32_t b = predictionBar(nMapped);
      if (!PRSeriesReach(prices, b)) break;
      const double lo = prices.lowestClose[b];
      // Undoes the scaling to the close range at bar b: with a lowest close of 90 and a highest of
      // 110, an output of 0.75 becomes 20 * 0.75 + 90 = 105.
      mapped[nMapped] = (prices.highestClose[b] - lo) * out[nMapped] + lo;
    }

    if (mode == 3 && i < priceResults.count) {
      PriceResults& result = priceResults[i];
      result.prices = prices;  // the market record without its used flag and series number
      result.prices.ClearSeries(1, 1);
      result.dataSeries = market.dataSeries;
      result.firstDate = bars.firstBar >= 0 && bars.firstBar < prices.dates.count ? prices.dates[bars.firstBar]
                                                                                   : platform::DateTime::MakeNull();
      // Only bars that were really mapped are kept, so an interrupted or short series gives a
      // shorter prediction.
      result.predicted.SetSize(nMapped);
      for (std::int32_t k = 0; k < result.predicted.count; ++k) result.predicted[k] = static_cast<float>(mapped[k]);
    }

    // In mode 3 the last h bars have no later close to compare with: bars 10 to 19 with h = 3 give
    // 7 samples, bars 10 to 16.
    const std::int32_t nSamples = mode == 3 ? bars.lastBar - bars.firstBar - h + 1 : listed;
    const std::int32_t lastBar = std::min(bars.lastBar, prices.barCount - 1);
    int segment = 0;
    for (std::int32_t k = 0; k < nSamples; ++k) {
      if (control.StopRequested(false)) {
        stopped = true;
        break;
      }
      // Mapping may have ended early, also through the global stop that StopRequested(false) does
      // not look at; mapped values past nMapped were never set.
      if (k >= nMapped) break;
      const std::int32_t b = predictionBar(k);
      if (b + h > lastBar || !PRSeriesReach(prices, b + h)) continue;
      segment = SegmentOf(bars, b, segment);
      const double y = out[k];
      const double m = mapped[k];
      const double l = prices.close[b + h];
      const double p = prices.close[b];
      const double t = prices.normalizedClose[b + h];
      const double o = prices.open[b + 1];
      // Points per bar of a trade opened at the next bar's open and closed h bars ahead, long if
      // the prediction is at or above the current close. With p = 100, m = 102, o = 101, l = 105
      // and h = 2, r is (105 - 101) / 2 = 2 and q is 2 percent; m = 98 would give r = -2.
      const double r = m - p >= 0.0 ? (l - o) / h : (o - l) / h;
      const double q = std::fabs(p) > kTiny ? 100.0 * r / std::fabs(p) : 0.0;
      const double absError = std::fabs(l - m);
      const double pctError = std::fabs(l) > kTiny ? 100.0 * absError / std::fabs(l) : 0.0;
      // A hit needs prediction and real close on the same side of the current close; no change on
      // either side is a miss.
      const bool hit = (m - p) * (l - p) > 0.0;
      // The squared error is taken on the scaled values, unlike the point and percentage errors,
      // which use prices.
      const double squared = (t - y) * (t - y);
      sums[segment].Add(squared, r, q, absError, pctError, hit);
      if (mode == 3) sums[3].Add(squared, r, q, absError, pctError, hit);
    }
    ++i;
  }
  for (int s = 0; s < kPRSegments; ++s) sums[s].Finish(metrics[s]);
}
