/*
 * Decides whether two sets of build settings are equal by running groups of comparisons and
 * stopping at the first group that differs. Whole numbers come first, then reals with a tolerance,
 * reals without one, date-times, file names and finally the arrays. The helpers for integer arrays
 * and network objectives compare position by position after checking the counts. Nothing is
 * changed on either side. A field left out of these groups can differ without the result showing
 * it, so a new setting has to be added to the group that suits its type.
 */
#include "data/GPSettings.h"
#include "data/RealTolerance.h"

namespace {

// The counts are compared first, which keeps index i within both blocks. Two empty arrays are
// equal without an element being read.
bool SameInts(const GPArrayF<std::int32_t>& a, const GPArrayF<std::int32_t>& b) {
  if (a.count != b.count) return false;
  for (std::int32_t i = 0; i < a.count; ++i)
    if (a.items[i] != b.items[i]) return false;
  return true;
}

// Compares each record field by field, so that the three reals get the tolerance while the whole
// numbers must match. Position matters: the same two records in swapped order make the lists
// unequal.
bool SameOptSettings(const GPArrayF<PROptSettings>& a, const GPArrayF<PROptSettings>& b) {
  if (a.count != b.count) return false;
  for (std::int32_t i = 0; i < a.count; ++i) {
    const PROptSettings& x = a.items[i];
    const PROptSettings& y = b.items[i];
    if (x.Use != y.Use || x.Metric != y.Metric || x.Kind != y.Kind || x.Operator != y.Operator ||
        !RealsClose(x.Weight, y.Weight) || !RealsClose(x.Value, y.Value) || !RealsClose(x.Value2, y.Value2))
      return false;
  }
  // Reached with equal counts and no differing record, which includes two empty lists.
  return true;
}

}  // namespace

// Computed and run-time values take part too: BarsPerSession, the three segment bar counts,
// DNNMode and RunMode. As the last two are not written to files, settings saved during a run with
// RunMode other than 3 come back unequal to the original. The session and entry times are compared
// as whole date-times, so 9:30 on two different days counts as a difference. Because of the
// tolerance, equality does not carry over from a to b to c, so it does not suit hashing or sorting
// into groups.
bool GPSettings::operator==(const GPSettings& o) const {
  // Ints and flags exactly.
  const bool intsEqual =
      PopSize == o.PopSize && NumTopStrats == o.NumTopStrats && TreeDepth == o.TreeDepth && MaxGens == o.MaxGens &&
      TournSize == o.TournSize && IndLookbackMin == o.IndLookbackMin && IndLookbackMax == o.IndLookbackMax &&
      PatternLookbackMin == o.PatternLookbackMin && PatternLookbackMax == o.PatternLookbackMax &&
      ExitBarsMin == o.ExitBarsMin && ExitBarsMax == o.ExitBarsMax && IndShiftMin == o.IndShiftMin &&
      IndShiftMax == o.IndShiftMax && UserStopRange == o.UserStopRange && UserTargetRange == o.UserTargetRange &&
      UserEntryRange == o.UserEntryRange && TestFirst == o.TestFirst && BarType == o.BarType &&
      MarketSides == o.MarketSides && LongShortSymmetry == o.LongShortSymmetry && ResetOnBuild == o.ResetOnBuild &&
      IndShiftProb == o.IndShiftProb && NestedIndicators == o.NestedIndicators &&
      BarsPerSession == o.BarsPerSession && SessionMinutes == o.SessionMinutes &&
      RestartOnMetric == o.RestartOnMetric && RuleGeneration == o.RuleGeneration &&
      RestartMetric == o.RestartMetric && MinGens == o.MinGens && StopMALength == o.StopMALength &&
      StopOnDecline == o.StopOnDecline && StopDeclineGens == o.StopDeclineGens && StopBelowMA == o.StopBelowMA &&
      SaveBestTestGen == o.SaveBestTestGen && RestartOnDecline == o.RestartOnDecline &&
      RestartMAPeriod == o.RestartMAPeriod && RestartDeclineGens == o.RestartDeclineGens &&
      RestartTopN == o.RestartTopN && SigTestSamples == o.SigTestSamples &&
      SigTestAfterBuild == o.SigTestAfterBuild && CodeType == o.CodeType &&
      LimitEntriesPerDay == o.LimitEntriesPerDay && MaxEntriesPerDay == o.MaxEntriesPerDay &&
      EntryWindow == o.EntryWindow && ExitAtTime == o.ExitAtTime && ExitDay == o.ExitDay &&
      WaitForExit == o.WaitForExit && StopsOnEntryBar == o.StopsOnEntryBar && SizingMethod == o.SizingMethod &&
      EvolveSizing == o.EvolveSizing && EvolveParamOnly == o.EvolveParamOnly && RoundSize == o.RoundSize &&
      SizeIncrement == o.SizeIncrement && MaxSize == o.MaxSize && MinSize == o.MinSize &&
      FillBeyondLimit == o.FillBeyondLimit && UseBidAsk == o.UseBidAsk && AccumulateEquity == o.AccumulateEquity &&
      StressTest == o.StressTest && MCIterations == o.MCIterations && ConfidenceLevel == o.ConfidenceLevel &&
      RandomizePrices == o.RandomizePrices && RandomizeInputs == o.RandomizeInputs &&
      RandomizeStartBar == o.RandomizeStartBar && PriceChangeProb == o.PriceChangeProb &&
      MaxPriceChangePct == o.MaxPriceChangePct && InputChangeProb == o.InputChangeProb &&
      MaxInputChangePct == o.MaxInputChangePct && MaxStartBarChange == o.MaxStartBarChange &&
      UseNNIndicator == o.UseNNIndicator && NNInputs == o.NNInputs && NNHiddenNodes == o.NNHiddenNodes &&
      NNScalingLookback == o.NNScalingLookback && FillNoBetter == o.FillNoBetter && TryBarSizes == o.TryBarSizes &&
      BarSizeFrom == o.BarSizeFrom && BarSizeTo == o.BarSizeTo && BarSizeStep == o.BarSizeStep &&
      UseOptimalBarSize == o.UseOptimalBarSize && PriceBandLimits == o.PriceBandLimits &&
      NumSubpops == o.NumSubpops && MixSubpopsEvery == o.MixSubpopsEvery && TestBars == o.TestBars &&
      TrainBars == o.TrainBars && ValidateBars == o.ValidateBars && IdealSides == o.IdealSides &&
      IdealAdaptive == o.IdealAdaptive && IdealATRLength == o.IdealATRLength &&
      WellFormedEntries == o.WellFormedEntries && LockLongEntryConds == o.LockLongEntryConds &&
      LockShortEntryConds == o.LockShortEntryConds && LockLongExitConds == o.LockLongExitConds &&
      LockShortExitConds == o.LockShortExitConds && LockLongEntryOrders == o.LockLongEntryOrders &&
      LockShortEntryOrders == o.LockShortEntryOrders && LockLongExitOrders == o.LockLongExitOrders &&
      LockShortExitOrders == o.LockShortExitOrders && LockNNIndicator == o.LockNNIndicator &&
      DNNMode == o.DNNMode && DNNGAPopSize == o.DNNGAPopSize && DNNGAGens == o.DNNGAGens &&
      IncludeDNN == o.IncludeDNN && DNNInputs == o.DNNInputs && DNNScalingLookback == o.DNNScalingLookback &&
      DNNBatchSize == o.DNNBatchSize && DNNBarsAhead == o.DNNBarsAhead && DNNReservedInt == o.DNNReservedInt &&
      DNNNodesPerLayer == o.DNNNodesPerLayer && DNNHiddenLayers == o.DNNHiddenLayers &&
      DNNUseAdam == o.DNNUseAdam && DNNEpochs == o.DNNEpochs && RunMode == o.RunMode;
  // A single differing number or flag settles the result here, before the reals, strings and
  // arrays are looked at.
  if (!intsEqual) return false;

  // Reals within 2^-23.
  const bool realsClose =
      RealsClose(CrossoverPct, o.CrossoverPct) && RealsClose(MutationPct, o.MutationPct) &&
      RealsClose(EntryDiffMin, o.EntryDiffMin) && RealsClose(EntryDiffMax, o.EntryDiffMax) &&
      RealsClose(StopSizeMin, o.StopSizeMin) && RealsClose(StopSizeMax, o.StopSizeMax) &&
      RealsClose(StopPctMin, o.StopPctMin) && RealsClose(StopPctMax, o.StopPctMax) &&
      RealsClose(TrainFraction, o.TrainFraction) && RealsClose(TestFraction, o.TestFraction) &&
      RealsClose(ValidateFraction, o.ValidateFraction) && RealsClose(ExitDiffMin, o.ExitDiffMin) &&
      RealsClose(ExitDiffMax, o.ExitDiffMax) && RealsClose(TargetSizeMin, o.TargetSizeMin) &&
      RealsClose(TargetSizeMax, o.TargetSizeMax) && RealsClose(TargetPctMin, o.TargetPctMin) &&
      RealsClose(TargetPctMax, o.TargetPctMax) && RealsClose(EntrySizeMin, o.EntrySizeMin) &&
      RealsClose(EntrySizeMax, o.EntrySizeMax) && RealsClose(EntryPctMin, o.EntryPctMin) &&
      RealsClose(EntryPctMax, o.EntryPctMax) && RealsClose(BarSize, o.BarSize) &&
      RealsClose(PointValue, o.PointValue) && RealsClose(TradingCosts, o.TradingCosts) &&
      RealsClose(TickSize, o.TickSize) && RealsClose(RestartThreshold, o.RestartThreshold) &&
      RealsClose(StartingEquity, o.StartingEquity) && RealsClose(FixedSizeParam, o.FixedSizeParam) &&
      RealsClose(ConstValueParam, o.ConstValueParam) && RealsClose(EquityPctParam, o.EquityPctParam) &&
      RealsClose(FixedFracParam, o.FixedFracParam) && RealsClose(FixedRatioParam, o.FixedRatioParam) &&
      RealsClose(EquityPerShareParam, o.EquityPerShareParam);
  // The tolerance is about 0.00000012, so a TrainFraction of 0.6 equals one of 0.60000001 that
  // picked up rounding in a calculation, while 0.6 and 0.601 differ.
  if (!realsClose) return false;

  // These reals must match exactly.
  const bool realsExact = IdealMinProfit == o.IdealMinProfit && IdealMaxMAE == o.IdealMaxMAE &&
                          IdealMinProfitATR == o.IdealMinProfitATR && IdealMaxMAEATR == o.IdealMaxMAEATR &&
                          DNNGACrossoverPct == o.DNNGACrossoverPct && DNNGAMutationPct == o.DNNGAMutationPct &&
                          DNNReservedReal == o.DNNReservedReal && DNNMinPredChange == o.DNNMinPredChange;
  // No rounding is forgiven in this group: an IdealMinProfit of 0.3 differs from one computed as
  // 0.1 + 0.2. A NaN in one of these fields makes the settings unequal even to themselves.
  if (!realsExact) return false;

  // Date-times: valid within half a second, or both null.
  if (!(SessionStart == o.SessionStart && SessionEnd == o.SessionEnd && EntryStartTime == o.EntryStartTime &&
        EntryEndTime == o.EntryEndTime && ExitTime == o.ExitTime))
    return false;

  // Names are compared character by character. Two spellings of the same path, for example with
  // different letter case, therefore make the settings unequal.
  if (DataFileName != o.DataFileName || DNNWeightsFile != o.DNNWeightsFile || DNNSelectedFile != o.DNNSelectedFile)
    return false;

  // The indicator arrays can be longer than the built-in set when custom indicators exist, so
  // their lengths count as well as their entries. The network objectives go through
  // SameOptSettings, while the other record arrays use their own equality operators.
  return SameInts(BuildSetInd, o.BuildSetInd) && SameInts(MustUseInd, o.MustUseInd) &&
         SameInts(BuildSetOrd, o.BuildSetOrd) && SameInts(MustUseOrd, o.MustUseOrd) &&
         Objectives == o.Objectives && BuildConds == o.BuildConds && TopConds == o.TopConds &&
         CustInds == o.CustInds && SameOptSettings(DNNOptSettings, o.DNNOptSettings);
}
