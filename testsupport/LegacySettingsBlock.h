/*
 * Serialises settings into an in-memory archive field by field and returns the bytes, with the
 * version number deciding which fields appear, where they stand and whether some are integers or
 * doubles. No field tags are written, so order and width are what a reader has to go by. The
 * version itself is not part of the block, so the caller must convey it separately. Layouts up to
 * 10100, up to 13010 and up to 15000 end at three successive early returns. The legacy items
 * supply values from outside the settings and can replace true counts to build damaged blocks.
 */
#pragma once
// Writes a settings block in the layout of any file version, as older programs
// wrote it, from the values of a GPSettings and the legacy items.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/UtilitiesDateTime.h"
#include "data/GPSettings.h"
#include "platform/Archive.h"

// Written as weight, value, kind, flag for versions 10101 to 15000; later layouts take their
// objectives from the settings instead.
struct LegacyObjective {
  double weight, value;
  std::int32_t kind, flag;
};

struct LegacyItems {
  // Follows the bar size in every layout.
  std::int32_t legacyInt = 0;
  std::array<double, 9> weights{};           // oldest layout only
  std::vector<LegacyObjective> objectives;   // up to 15000
  std::vector<std::int32_t> markets;         // 13011 to 20100
  // Written as given when not empty; otherwise the settings' arrays.
  std::vector<std::int32_t> buildSetInd, mustUseInd, buildSetOrd, mustUseOrd;
  // Damaged blocks: counts written in place of the true ones.
  std::optional<std::int32_t> buildSetIndCount, objectivesCount, customCount;
};

inline std::vector<std::uint8_t> LegacySettingsBlock(int v, const GPSettings& s, const LegacyItems& x = {}) {
  platform::Archive ar = platform::Archive::StoreToMemory();
  auto I = [&](std::int32_t i) { ar.WriteInt32(i); };
  auto R = [&](double d) { ar.WriteDouble(d); };
  auto T = [&](const platform::DateTime& t) { ar.WriteDateTime(t); };
  // A list that is given replaces the settings' own, so an empty one cannot force an empty array.
  // A count override changes only the leading number: {4, 6} with a count of 1000 writes 1000, 4,
  // 6.
  auto Array = [&](const std::vector<std::int32_t>& given, const GPArrayF<std::int32_t>& own,
                   std::optional<std::int32_t> count = {}) {
    if (!given.empty()) {
      I(count.value_or(static_cast<std::int32_t>(given.size())));
      for (std::int32_t e : given) I(e);
    } else {
      I(count.value_or(own.count));
      for (std::int32_t e : own) I(e);
    }
  };
  auto Conditions = [&](const GPArrayF<FilterRule>& rules) {
    I(rules.count);
    for (const FilterRule& r : rules) {
      // The comma operator runs left to right, so the writes keep this order; as arguments of one
      // call they would have no such guarantee.
      I(r.Metric), I(r.Segment), I(r.Operator), R(r.Value1), R(r.Value2);
    }
  };

  // The oldest layout stands apart: session times are HHMM integers, the nine weights are written,
  // and none of the arrays or conditions below follow.
  if (v <= 10100) {
    I(s.PopSize), I(s.NumTopStrats), I(s.TreeDepth), I(s.MaxGens), I(s.TournSize);
    R(s.CrossoverPct), R(s.MutationPct), R(s.EntryDiffMin), R(s.EntryDiffMax);
    I(s.IndLookbackMax), I(s.PatternLookbackMax);
    I(DateTimeToHHMM(s.SessionStart));
    I(DateTimeToHHMM(s.SessionEnd));
    I(s.BarType), I(static_cast<std::int32_t>(s.BarSize)), I(x.legacyInt);
    I(s.MarketSides), I(s.LongShortSymmetry), I(s.ResetOnBuild);
    R(s.PointValue), R(s.TradingCosts);
    for (double w : x.weights) R(w);
    ar.WriteString(s.DataFileName);
    return ar.TakeBytes();
  }

  I(s.PopSize), I(s.NumTopStrats), I(s.TreeDepth), I(s.MaxGens), I(s.TournSize);
  R(s.CrossoverPct), R(s.MutationPct), R(s.EntryDiffMin), R(s.EntryDiffMax);
  I(s.IndLookbackMax), I(s.PatternLookbackMax);
  T(s.SessionStart), T(s.SessionEnd);
  // Up to 20100 there are four date slots, the last two null, and only the training fraction.
  // Later layouts drop the dates and put the other fractions and the exit, target and entry ranges
  // here.
  if (v <= 20100) {
    T(s.LegacyStartDate), T(s.LegacyEndDate), T(platform::DateTime::MakeNull()), T(platform::DateTime::MakeNull());
    R(s.TrainFraction);
  } else {
    R(s.TrainFraction), R(s.TestFraction), R(s.ValidateFraction), R(s.ExitDiffMin), R(s.ExitDiffMax);
    R(s.TargetSizeMin), R(s.TargetSizeMax), R(s.TargetPctMin), R(s.TargetPctMax);
    I(s.ExitBarsMin), I(s.ExitBarsMax), I(s.IndShiftMin), I(s.IndShiftMax);
    R(s.EntrySizeMin), R(s.EntrySizeMax), R(s.EntryPctMin), R(s.EntryPctMax);
    I(s.UserStopRange), I(s.UserTargetRange), I(s.UserEntryRange);
  }
  I(s.TestFirst), I(s.BarType);
  // The cast drops a fraction, so a bar size of 2.5 is written as the integer 2 up to 17000 and as
  // the double 2.5 from 17001.
  if (v <= 17000) I(static_cast<std::int32_t>(s.BarSize));
  else R(s.BarSize);
  I(x.legacyInt);
  I(s.MarketSides), I(s.LongShortSymmetry), I(s.ResetOnBuild);
  R(s.PointValue), R(s.TradingCosts);
  ar.WriteString(s.DataFileName);
  if (v <= 20100) I(s.NumMarkets), I(s.SelectedMarket);
  I(s.RestartOnMetric), I(s.RuleGeneration), I(s.RestartMetric), R(s.RestartThreshold);
  I(s.CodeType), I(s.LimitEntriesPerDay), I(s.MaxEntriesPerDay);
  // From here on the version tests follow the position of a field in the stream, not the order of
  // versions. The test for 30001, for example, sits inside the 12311 section because the exit day
  // comes right after the exit time.
  if (v >= 11101) I(s.EntryWindow), T(s.EntryStartTime), T(s.EntryEndTime);
  if (v >= 12021) I(s.WaitForExit);
  if (v >= 12221) {
    R(s.StopSizeMin), R(s.StopSizeMax), R(s.StopPctMin), R(s.StopPctMax);
    I(s.IndLookbackMin), I(s.PatternLookbackMin), R(s.TickSize), I(s.StopsOnEntryBar);
  }
  if (v >= 12311) {
    R(s.StartingEquity), I(s.SizingMethod);
    R(s.FixedSizeParam), R(s.ConstValueParam), R(s.EquityPctParam), R(s.FixedFracParam), R(s.FixedRatioParam);
    R(s.EquityPerShareParam);
    // Versions 12311 to 15200 hold one more integer at this place; without it every later field
    // would be read from the wrong offset.
    if (v <= 15200) I(-77);
    I(s.EvolveSizing), I(s.EvolveParamOnly), I(s.RoundSize), I(s.SizeIncrement), I(s.MaxSize);
    I(s.FillBeyondLimit), I(s.ExitAtTime), T(s.ExitTime);
    if (v >= 30001) I(s.ExitDay);
  }
  if (v >= 13001) I(s.MinSize);
  if (v >= 14101) I(s.IndShiftProb), I(s.NestedIndicators);
  if (v >= 15201) {
    I(s.UseBidAsk), I(s.StressTest), I(s.MCIterations), I(s.ConfidenceLevel), I(s.RandomizePrices);
    I(s.RandomizeInputs), I(s.RandomizeStartBar), I(s.PriceChangeProb), I(s.MaxPriceChangePct);
    I(s.InputChangeProb), I(s.MaxInputChangePct), I(s.MaxStartBarChange);
  }
  if (v >= 16201) I(s.UseNNIndicator), I(s.NNInputs), I(s.NNHiddenNodes), I(s.NNScalingLookback);
  if (v >= 16401) I(s.FillNoBetter);
  if (v >= 17001) I(s.TryBarSizes), I(s.BarSizeFrom), I(s.BarSizeTo), I(s.BarSizeStep);
  if (v >= 17121) I(s.UseOptimalBarSize);
  if (v >= 17211) {
    I(s.MinGens), I(s.StopMALength), I(s.StopOnDecline), I(s.StopDeclineGens), I(s.StopBelowMA);
    I(s.SaveBestTestGen), I(s.RestartOnDecline), I(s.RestartMAPeriod), I(s.RestartDeclineGens);
    I(s.RestartTopN), I(s.SigTestSamples), I(s.SigTestAfterBuild);
  }
  if (v >= 20101) I(s.PriceBandLimits);
  if (v >= 22101) I(s.NumSubpops), I(s.MixSubpopsEvery);
  if (v >= 25001) I(s.AccumulateEquity);
  if (v >= 31001) {
    I(s.IdealSides), I(s.IdealAdaptive);
    R(s.IdealMinProfit), R(s.IdealMaxMAE), R(s.IdealMinProfitATR), R(s.IdealMaxMAEATR);
    I(s.IdealATRLength);
  }
  if (v >= 41001) I(s.WellFormedEntries);
  if (v >= 42101) {
    I(s.LockLongEntryConds), I(s.LockShortEntryConds), I(s.LockLongExitConds), I(s.LockShortExitConds);
    I(s.LockLongEntryOrders), I(s.LockShortEntryOrders), I(s.LockLongExitOrders), I(s.LockShortExitOrders);
    I(s.LockNNIndicator);
  }
  // Up to 15000 the objectives stand before the four arrays; from 15001 they come from the
  // settings and stand after them. The same count override serves both places.
  if (v <= 15000) {
    I(x.objectivesCount.value_or(static_cast<std::int32_t>(x.objectives.size())));
    for (const LegacyObjective& o : x.objectives) R(o.weight), R(o.value), I(o.kind), I(o.flag);
  }
  Array(x.buildSetInd, s.BuildSetInd, x.buildSetIndCount);
  Array(x.mustUseInd, s.MustUseInd);
  Array(x.buildSetOrd, s.BuildSetOrd);
  Array(x.mustUseOrd, s.MustUseOrd);
  if (v <= 13010) return ar.TakeBytes();
  // The report record has fixed sample values, which a reader must consume at their exact widths
  // to reach what follows. Its first number turns from integer to double at 17001, the same
  // boundary as the bar size.
  if (v <= 20100) {
    I(static_cast<std::int32_t>(x.markets.size()));
    for (std::int32_t m : x.markets) I(m);
    I(1);  // one legacy report record
    if (v < 17001) I(7);
    else R(7.5);
    R(1.25), I(3), T(platform::DateTime(2001, 1, 2)), T(platform::DateTime::MakeNull()), R(2.5);
    ar.WriteString(L"second"), T(platform::DateTime::MakeNull()), T(platform::DateTime(2003, 4, 5));
    ar.WriteString(L"first");
  }
  // Version 17210 meets neither test and goes straight on to the objectives, 17211 writes two bar
  // counts first, 20101 writes three, and 15000 ends here.
  if (v >= 17211) {
    I(s.TestBars), I(s.TrainBars);
    if (v >= 20101) I(s.ValidateBars);
  } else if (v <= 15000) {
    return ar.TakeBytes();
  }
  I(x.objectivesCount.value_or(s.Objectives.count));
  for (const BuildObjective& o : s.Objectives) I(o.Metric), I(o.Kind), R(o.Weight);
  Conditions(s.BuildConds);
  Conditions(s.TopConds);
  if (v >= 16101) {
    // An override changes the count alone; the records that follow are still those of the
    // settings.
    I(x.customCount.value_or(s.CustInds.count));
    for (const CustInd& c : s.CustInds) {  // the fields each version knew
      I(c.Column), ar.WriteString(c.CodeStatement), I(c.ReturnType), R(c.MinValue), R(c.MaxValue);
      if (v > 14100) I(c.MaxLookback);
      // A record thus has six fields at version 17210 and eight at 24101.
      if (v > 24100) I(c.NumInputs), I(c.DataSeries);
    }
  }
  // Blocks below this version end with the custom indicators, or with the top conditions when
  // below 16101.
  if (v >= 47101) {
    I(s.DNNGAPopSize), I(s.DNNGAGens), R(s.DNNGACrossoverPct), R(s.DNNGAMutationPct);
    I(s.IncludeDNN), I(s.DNNInputs), I(s.DNNScalingLookback), I(s.DNNBatchSize), I(s.DNNBarsAhead);
    R(s.DNNReservedReal), R(s.DNNMinPredChange);
    I(s.DNNReservedInt), I(s.DNNNodesPerLayer), I(s.DNNHiddenLayers);
    // The count must come first, because the entries are runs of seven values with no end mark.
    I(s.DNNOptSettings.count);
    for (const PROptSettings& p : s.DNNOptSettings)
      I(p.Metric), I(p.Kind), R(p.Weight), I(p.Operator), R(p.Value), R(p.Value2), I(p.Use);
    ar.WriteString(s.DNNWeightsFile);
    I(s.DNNUseAdam), I(s.DNNEpochs);
    ar.WriteString(s.DNNSelectedFile);
  }
  return ar.TakeBytes();
}
