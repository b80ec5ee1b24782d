/*
 * Writes one settings record to an archive as a flat run of integers, doubles, dates and strings.
 * No value carries a name or tag, so its position is its only identity, and a reader has to take
 * the same types in the same order. Lists of varying length are preceded by their entry count. The
 * small helpers write runs of one type, padded indicator arrays and filter rules, and
 * StoreSettingsBlock calls them in the order that makes up the layout.
 */
#include "data/GPSettings.h"
#include "data/GPSettingsArchive.h"
#include "platform/Archive.h"

namespace {

// Values go out in the order they stand in the braces. Brace initialization refuses narrowing, so
// a double field placed in this list, or an integer variable in a WriteReals list, fails to
// compile instead of changing the layout.
void WriteInts(platform::Archive& ar, std::initializer_list<std::int32_t> values) {
  for (std::int32_t v : values) ar.WriteInt32(v);
}

void WriteReals(platform::Archive& ar, std::initializer_list<double> values) {
  for (double v : values) ar.WriteDouble(v);
}

// Exactly n entries; entries the array lacks are written as fallback.
void WriteIntArray(platform::Archive& ar, const GPArrayF<std::int32_t>& array, std::int32_t n,
                   std::int32_t fallback) {
  // The length written is n, not the array's own count: with n = 46 and 44 entries held, the last
  // two go out as fallback, and entries past n are dropped.
  ar.WriteInt32(n);
  for (std::int32_t i = 0; i < n; ++i) ar.WriteInt32(i < array.count ? array[i] : fallback);
}

void WriteConditions(platform::Archive& ar, const GPArrayF<FilterRule>& rules) {
  // The count comes first, then three integers and two doubles for each rule, so an empty list is
  // a single 0.
  ar.WriteInt32(rules.count);
  for (const FilterRule& r : rules) {
    WriteInts(ar, {r.Metric, r.Segment, r.Operator});
    WriteReals(ar, {r.Value1, r.Value2});
  }
}

}  // namespace

// The sequence follows the layout, not the meaning: IndLookbackMax is written near the top and
// IndLookbackMin much further down. Regrouping related fields, or adding one in the middle, would
// shift everything behind it.
void StoreSettingsBlock(const GPSettings& s, platform::Archive& ar) {
  WriteInts(ar, {s.PopSize, s.NumTopStrats, s.TreeDepth, s.MaxGens, s.TournSize});
  WriteReals(ar, {s.CrossoverPct, s.MutationPct, s.EntryDiffMin, s.EntryDiffMax});
  WriteInts(ar, {s.IndLookbackMax, s.PatternLookbackMax});
  ar.WriteDateTime(s.SessionStart);
  ar.WriteDateTime(s.SessionEnd);
  WriteReals(ar, {s.TrainFraction, s.TestFraction, s.ValidateFraction, s.ExitDiffMin, s.ExitDiffMax,
                  s.TargetSizeMin, s.TargetSizeMax, s.TargetPctMin, s.TargetPctMax});
  WriteInts(ar, {s.ExitBarsMin, s.ExitBarsMax, s.IndShiftMin, s.IndShiftMax});
  WriteReals(ar, {s.EntrySizeMin, s.EntrySizeMax, s.EntryPctMin, s.EntryPctMax});
  WriteInts(ar, {s.UserStopRange, s.UserTargetRange, s.UserEntryRange, s.TestFirst, s.BarType});
  ar.WriteDouble(s.BarSize);
  // The constant keeps this slot occupied; without it the values after it would be read one place
  // off.
  ar.WriteInt32(0);  // once the end-of-day exit flag, now an order type
  WriteInts(ar, {s.MarketSides, s.LongShortSymmetry, s.ResetOnBuild});
  WriteReals(ar, {s.PointValue, s.TradingCosts});
  ar.WriteString(s.DataFileName);
  WriteInts(ar, {s.RestartOnMetric, s.RuleGeneration, s.RestartMetric});
  ar.WriteDouble(s.RestartThreshold);
  WriteInts(ar, {s.CodeType, s.LimitEntriesPerDay, s.MaxEntriesPerDay, s.EntryWindow});
  ar.WriteDateTime(s.EntryStartTime);
  ar.WriteDateTime(s.EntryEndTime);
  ar.WriteInt32(s.WaitForExit);
  WriteReals(ar, {s.StopSizeMin, s.StopSizeMax, s.StopPctMin, s.StopPctMax});
  WriteInts(ar, {s.IndLookbackMin, s.PatternLookbackMin});
  ar.WriteDouble(s.TickSize);
  ar.WriteInt32(s.StopsOnEntryBar);
  ar.WriteDouble(s.StartingEquity);
  ar.WriteInt32(s.SizingMethod);
  WriteReals(ar, {s.FixedSizeParam, s.ConstValueParam, s.EquityPctParam, s.FixedFracParam, s.FixedRatioParam,
                  s.EquityPerShareParam});
  WriteInts(ar, {s.EvolveSizing, s.EvolveParamOnly, s.RoundSize, s.SizeIncrement, s.MaxSize, s.FillBeyondLimit,
                 s.ExitAtTime});
  ar.WriteDateTime(s.ExitTime);
  WriteInts(ar, {s.ExitDay, s.MinSize, s.IndShiftProb, s.NestedIndicators});
  WriteInts(ar, {s.UseBidAsk, s.StressTest, s.MCIterations, s.ConfidenceLevel, s.RandomizePrices,
                 s.RandomizeInputs, s.RandomizeStartBar, s.PriceChangeProb, s.MaxPriceChangePct,
                 s.InputChangeProb, s.MaxInputChangePct, s.MaxStartBarChange});
  WriteInts(ar, {s.UseNNIndicator, s.NNInputs, s.NNHiddenNodes, s.NNScalingLookback});
  ar.WriteInt32(s.FillNoBetter);
  WriteInts(ar, {s.TryBarSizes, s.BarSizeFrom, s.BarSizeTo, s.BarSizeStep});
  ar.WriteInt32(s.UseOptimalBarSize);
  WriteInts(ar, {s.MinGens, s.StopMALength, s.StopOnDecline, s.StopDeclineGens, s.StopBelowMA, s.SaveBestTestGen,
                 s.RestartOnDecline, s.RestartMAPeriod, s.RestartDeclineGens, s.RestartTopN, s.SigTestSamples,
                 s.SigTestAfterBuild});
  ar.WriteInt32(s.PriceBandLimits);
  WriteInts(ar, {s.NumSubpops, s.MixSubpopsEvery});
  ar.WriteInt32(s.AccumulateEquity);
  WriteInts(ar, {s.IdealSides, s.IdealAdaptive});
  WriteReals(ar, {s.IdealMinProfit, s.IdealMaxMAE, s.IdealMinProfitATR, s.IdealMaxMAEATR});
  ar.WriteInt32(s.IdealATRLength);
  ar.WriteInt32(s.WellFormedEntries);
  WriteInts(ar, {s.LockLongEntryConds, s.LockShortEntryConds, s.LockLongExitConds, s.LockShortExitConds,
                 s.LockLongEntryOrders, s.LockShortEntryOrders, s.LockLongExitOrders, s.LockShortExitOrders,
                 s.LockNNIndicator});

  // Both indicator arrays get one entry per built-in and custom indicator, whatever their current
  // size. Missing entries default to allowed (1) and not required (0), the same defaults
  // UpgradeSettings fills in.
  const std::int32_t indicators = kBuiltInIndicators + s.CustInds.count;
  WriteIntArray(ar, s.BuildSetInd, indicators, 1);
  WriteIntArray(ar, s.MustUseInd, indicators, 0);
  // The order arrays are written at their own length, so the fallback is not used here.
  WriteIntArray(ar, s.BuildSetOrd, s.BuildSetOrd.count, 1);
  WriteIntArray(ar, s.MustUseOrd, s.MustUseOrd.count, 0);
  // Test comes before train here, while the fractions above go train, test, validate.
  WriteInts(ar, {s.TestBars, s.TrainBars, s.ValidateBars});

  ar.WriteInt32(s.Objectives.count);
  for (const BuildObjective& o : s.Objectives) {
    WriteInts(ar, {o.Metric, o.Kind});
    ar.WriteDouble(o.Weight);
  }
  WriteConditions(ar, s.BuildConds);
  WriteConditions(ar, s.TopConds);
  // The custom indicators follow the arrays sized by them, so a reader meets those arrays first;
  // their length less kBuiltInIndicators already gives this count.
  ar.WriteInt32(s.CustInds.count);
  for (const CustInd& c : s.CustInds) c.Store(ar);

  WriteInts(ar, {s.DNNGAPopSize, s.DNNGAGens});
  WriteReals(ar, {s.DNNGACrossoverPct, s.DNNGAMutationPct});
  WriteInts(ar, {s.IncludeDNN, s.DNNInputs, s.DNNScalingLookback, s.DNNBatchSize, s.DNNBarsAhead});
  WriteReals(ar, {s.DNNReservedReal, s.DNNMinPredChange});
  WriteInts(ar, {s.DNNReservedInt, s.DNNNodesPerLayer, s.DNNHiddenLayers});
  ar.WriteInt32(s.DNNOptSettings.count);
  // Integers and doubles alternate within an entry, so the writes can't be merged by type without
  // changing the layout.
  for (const PROptSettings& p : s.DNNOptSettings) {
    WriteInts(ar, {p.Metric, p.Kind});
    ar.WriteDouble(p.Weight);
    ar.WriteInt32(p.Operator);
    WriteReals(ar, {p.Value, p.Value2});
    ar.WriteInt32(p.Use);
  }
  ar.WriteString(s.DNNWeightsFile);
  WriteInts(ar, {s.DNNUseAdam, s.DNNEpochs});
  ar.WriteString(s.DNNSelectedFile);
}
