/*
 * Holds a table of single changes to GPSettings, from which tests can alter one field at a time or
 * all of them together. AllSettingsFieldChanges() builds the table, and FilledSettings() runs its
 * entries over one default record. The two flags of an entry say whether equality and the archive
 * are expected to take notice of the field, so they have to be kept in step with operator== and
 * with the archive code. A new settings field needs an entry here, or tests that walk the table
 * will not cover it.
 */
#pragma once
// One change away from the defaults for every field of the build settings, for
// the comparison and archive tests. A test that misses a field fails here first.

#include <functional>
#include <vector>

#include "data/GPSettings.h"

// The table fills this struct by position, so the order of its members matters. The two flags are
// both bool, and swapping them or putting another bool between them would still compile while
// changing the meaning of the entries that spell them out.
struct SettingsFieldChange {
  // Points to a string literal, which lives as long as the program, so entries can be copied
  // freely. It has no effect on the change itself and serves to tell which field an entry is
  // about.
  const char* name;
  // Works on the record it is given and leaves the rest of that record as it was. Several entries
  // append to a list, such as MarketsInUse, Objectives and CustInds, so applying them twice to the
  // same record adds a second element. A test of one field should therefore start from a new
  // GPSettings.
  std::function<void(GPSettings&)> apply;
  // Most entries leave both flags out and so count as compared and written. An entry marked false
  // here, such as NumMarkets or ReportRecords, changes the record without making it unequal to the
  // default one.
  bool compared = true;  // operator== looks at the field
  // Independent of the flag above. BarsPerSession, SessionMinutes, DNNMode and RunMode are
  // compared but not written, so a record that has them changed differs from its reloaded copy
  // even when the archive works as intended. In this table the fields that are not compared are
  // not written either.
  bool written = true;   // the archive stores the field
};

// Derives nearly all fields from the column number, so that two samples differ almost everywhere
// and a mixed-up order or a field read into the wrong record shows. Column 5 gives return type 65,
// limits -5 and 10, lookback 10 and data series 1; column 6 gives 66, -6 and 12, 11 and 0.
inline CustInd SampleCustInd(int column) {
  CustInd c;
  c.Column = column;
  // The number is part of the code text as well, giving "MyInd(5, Close)" for column 5, so the
  // strings of two samples differ too.
  c.CodeStatement = L"MyInd(" + std::to_wstring(column) + L", Close)";
  c.ReturnType = 60 + column;
  c.MinValue = -column;
  c.MaxValue = column * 2.0;
  c.MaxLookback = 5 + column;
  // The one field set here that does not depend on the column, so it cannot tell two samples
  // apart.
  c.NumInputs = 1;
  // The remainder gives 1 for odd columns and 0 for even ones, so two neighbouring columns cover
  // both values.
  c.DataSeries = column % 2;
  return c;
}

// Builds the table anew on each call and returns it by value, so a caller may change or shorten
// its copy. The values need only differ from the defaults and do not form a usable setup: the
// three fractions, for example, add up to 0.5 + 0.3 + 0.1 = 0.9. A default that is changed to the
// value used here makes its entry change nothing, and the entry then needs another value.
inline std::vector<SettingsFieldChange> AllSettingsFieldChanges() {
  using platform::DateTime;
  // Makes a time of day on 30 December 1899, which is day zero in the OLE Automation date
  // convention, so that only the time part counts. The entries that use this helper capture it by
  // value with [=]. A capture by reference would compile, but would refer to a local that is gone
  // once the table has been returned.
  auto time = [](int h, int m) { return DateTime(1899, 12, 30, h, m, 0); };
  // Entries run in this order when they are applied together. Those that write to an index, such
  // as MustUseInd[40], MustUseOrd[22] and BuildConds[1], do not grow the array first and rely on a
  // default record that already has that many elements. A flag set to 0, as in ResetOnBuild, is a
  // change only as long as its default is not 0. The euro sign in DataFileName takes the text
  // beyond ASCII, so a conversion that handles only narrow characters would show.
  std::vector<SettingsFieldChange> c = {
      {"PopSize", [](GPSettings& s) { s.PopSize = 250; }},
      {"NumTopStrats", [](GPSettings& s) { s.NumTopStrats = 7; }},
      {"TreeDepth", [](GPSettings& s) { s.TreeDepth = 6; }},
      {"MaxGens", [](GPSettings& s) { s.MaxGens = 31; }},
      {"TournSize", [](GPSettings& s) { s.TournSize = 4; }},
      {"CrossoverPct", [](GPSettings& s) { s.CrossoverPct = 61.5; }},
      {"MutationPct", [](GPSettings& s) { s.MutationPct = 12.25; }},
      {"EntryDiffMin", [](GPSettings& s) { s.EntryDiffMin = 0.75; }},
      {"EntryDiffMax", [](GPSettings& s) { s.EntryDiffMax = 6.5; }},
      {"StopSizeMin", [](GPSettings& s) { s.StopSizeMin = 150.0; }},
      {"StopSizeMax", [](GPSettings& s) { s.StopSizeMax = 1500.0; }},
      {"StopPctMin", [](GPSettings& s) { s.StopPctMin = 0.25; }},
      {"StopPctMax", [](GPSettings& s) { s.StopPctMax = 9.0; }},
      {"IndLookbackMin", [](GPSettings& s) { s.IndLookbackMin = 2; }},
      {"IndLookbackMax", [](GPSettings& s) { s.IndLookbackMax = 90; }},
      {"PatternLookbackMin", [](GPSettings& s) { s.PatternLookbackMin = 3; }},
      {"PatternLookbackMax", [](GPSettings& s) { s.PatternLookbackMax = 17; }},
      {"SessionStart", [=](GPSettings& s) { s.SessionStart = time(9, 30); }},
      {"SessionEnd", [=](GPSettings& s) { s.SessionEnd = time(16, 0); }},
      {"LegacyStartDate", [](GPSettings& s) { s.LegacyStartDate = DateTime(2001, 2, 3); }, false, false},
      {"LegacyEndDate", [](GPSettings& s) { s.LegacyEndDate = DateTime(2002, 3, 4); }, false, false},
      {"TrainFraction", [](GPSettings& s) { s.TrainFraction = 0.5; }},
      {"TestFraction", [](GPSettings& s) { s.TestFraction = 0.3; }},
      {"ValidateFraction", [](GPSettings& s) { s.ValidateFraction = 0.1; }},
      {"ExitDiffMin", [](GPSettings& s) { s.ExitDiffMin = 0.6; }},
      {"ExitDiffMax", [](GPSettings& s) { s.ExitDiffMax = 4.5; }},
      {"TargetSizeMin", [](GPSettings& s) { s.TargetSizeMin = 110.0; }},
      {"TargetSizeMax", [](GPSettings& s) { s.TargetSizeMax = 1100.0; }},
      {"TargetPctMin", [](GPSettings& s) { s.TargetPctMin = 0.7; }},
      {"TargetPctMax", [](GPSettings& s) { s.TargetPctMax = 11.0; }},
      {"ExitBarsMin", [](GPSettings& s) { s.ExitBarsMin = 4; }},
      {"ExitBarsMax", [](GPSettings& s) { s.ExitBarsMax = 44; }},
      {"IndShiftMin", [](GPSettings& s) { s.IndShiftMin = 2; }},
      {"IndShiftMax", [](GPSettings& s) { s.IndShiftMax = 9; }},
      {"EntrySizeMin", [](GPSettings& s) { s.EntrySizeMin = 120.0; }},
      {"EntrySizeMax", [](GPSettings& s) { s.EntrySizeMax = 520.0; }},
      {"EntryPctMin", [](GPSettings& s) { s.EntryPctMin = 0.55; }},
      {"EntryPctMax", [](GPSettings& s) { s.EntryPctMax = 5.5; }},
      {"UserStopRange", [](GPSettings& s) { s.UserStopRange = 1; }},
      {"UserTargetRange", [](GPSettings& s) { s.UserTargetRange = 1; }},
      {"UserEntryRange", [](GPSettings& s) { s.UserEntryRange = 1; }},
      {"TestFirst", [](GPSettings& s) { s.TestFirst = 1; }},
      {"BarType", [](GPSettings& s) { s.BarType = 0; }},
      {"BarSize", [](GPSettings& s) { s.BarSize = 15.0; }},
      {"MarketSides", [](GPSettings& s) { s.MarketSides = 1; }},
      {"LongShortSymmetry", [](GPSettings& s) { s.LongShortSymmetry = 1; }},
      {"ResetOnBuild", [](GPSettings& s) { s.ResetOnBuild = 0; }},
      {"PointValue", [](GPSettings& s) { s.PointValue = 50.0; }},
      {"TradingCosts", [](GPSettings& s) { s.TradingCosts = 12.5; }},
      {"TickSize", [](GPSettings& s) { s.TickSize = 0.25; }},
      {"IndShiftProb", [](GPSettings& s) { s.IndShiftProb = 35; }},
      {"NestedIndicators", [](GPSettings& s) { s.NestedIndicators = 0; }},
      {"DataFileName", [](GPSettings& s) { s.DataFileName = L"ES 15 min \u20ac.txt"; }},
      {"NumMarkets", [](GPSettings& s) { s.NumMarkets = 3; }, false, false},
      {"SelectedMarket", [](GPSettings& s) { s.SelectedMarket = 2; }, false, false},
      {"MarketsInUse", [](GPSettings& s) { s.MarketsInUse.Add(1); }, false, false},
      {"BarsPerSession", [](GPSettings& s) { s.BarsPerSession = 26; }, true, false},
      {"SessionMinutes", [](GPSettings& s) { s.SessionMinutes = 390; }, true, false},
      {"RestartOnMetric", [](GPSettings& s) { s.RestartOnMetric = 1; }},
      {"RuleGeneration", [](GPSettings& s) { s.RuleGeneration = 12; }},
      {"RestartMetric", [](GPSettings& s) { s.RestartMetric = 5; }},
      {"RestartThreshold", [](GPSettings& s) { s.RestartThreshold = 0.8; }},
      {"MinGens", [](GPSettings& s) { s.MinGens = 11; }},
      {"StopMALength", [](GPSettings& s) { s.StopMALength = 13; }},
      {"StopOnDecline", [](GPSettings& s) { s.StopOnDecline = 1; }},
      {"StopDeclineGens", [](GPSettings& s) { s.StopDeclineGens = 14; }},
      {"StopBelowMA", [](GPSettings& s) { s.StopBelowMA = 1; }},
      {"SaveBestTestGen", [](GPSettings& s) { s.SaveBestTestGen = 0; }},
      {"RestartOnDecline", [](GPSettings& s) { s.RestartOnDecline = 1; }},
      {"RestartMAPeriod", [](GPSettings& s) { s.RestartMAPeriod = 15; }},
      {"RestartDeclineGens", [](GPSettings& s) { s.RestartDeclineGens = 16; }},
      {"RestartTopN", [](GPSettings& s) { s.RestartTopN = 17; }},
      {"SigTestSamples", [](GPSettings& s) { s.SigTestSamples = 1000; }},
      {"SigTestAfterBuild", [](GPSettings& s) { s.SigTestAfterBuild = 1; }},
      {"CodeType", [](GPSettings& s) { s.CodeType = 9; }},
      {"BuildSetInd", [](GPSettings& s) { s.BuildSetInd[3] = 0; }},
      {"MustUseInd", [](GPSettings& s) { s.MustUseInd[40] = 1; }},
      {"BuildSetOrd", [](GPSettings& s) { s.BuildSetOrd[4] = 0; }},
      {"MustUseOrd", [](GPSettings& s) { s.MustUseOrd[22] = 1; }},
      {"LimitEntriesPerDay", [](GPSettings& s) { s.LimitEntriesPerDay = 1; }},
      {"MaxEntriesPerDay", [](GPSettings& s) { s.MaxEntriesPerDay = 3; }},
      {"EntryWindow", [](GPSettings& s) { s.EntryWindow = 1; }},
      {"EntryStartTime", [=](GPSettings& s) { s.EntryStartTime = time(10, 0); }},
      {"EntryEndTime", [=](GPSettings& s) { s.EntryEndTime = time(14, 45); }},
      {"ExitAtTime", [](GPSettings& s) { s.ExitAtTime = 1; }},
      {"ExitTime", [=](GPSettings& s) { s.ExitTime = time(15, 50); }},
      {"ExitDay", [](GPSettings& s) { s.ExitDay = 5; }},
      {"WaitForExit", [](GPSettings& s) { s.WaitForExit = 0; }},
      {"StopsOnEntryBar", [](GPSettings& s) { s.StopsOnEntryBar = 1; }},
      {"StartingEquity", [](GPSettings& s) { s.StartingEquity = 25000.0; }},
      {"SizingMethod", [](GPSettings& s) { s.SizingMethod = 3; }},
      {"FixedSizeParam", [](GPSettings& s) { s.FixedSizeParam = 2.0; }},
      {"ConstValueParam", [](GPSettings& s) { s.ConstValueParam = 10000.0; }},
      {"EquityPctParam", [](GPSettings& s) { s.EquityPctParam = 5.0; }},
      {"FixedFracParam", [](GPSettings& s) { s.FixedFracParam = 2.5; }},
      {"FixedRatioParam", [](GPSettings& s) { s.FixedRatioParam = 3000.0; }},
      {"EquityPerShareParam", [](GPSettings& s) { s.EquityPerShareParam = 400.0; }},
      {"EvolveSizing", [](GPSettings& s) { s.EvolveSizing = 1; }},
      {"EvolveParamOnly", [](GPSettings& s) { s.EvolveParamOnly = 0; }},
      {"RoundSize", [](GPSettings& s) { s.RoundSize = 0; }},
      {"SizeIncrement", [](GPSettings& s) { s.SizeIncrement = 10; }},
      {"MaxSize", [](GPSettings& s) { s.MaxSize = 200; }},
      {"MinSize", [](GPSettings& s) { s.MinSize = 2; }},
      {"FillBeyondLimit", [](GPSettings& s) { s.FillBeyondLimit = 1; }},
      {"UseBidAsk", [](GPSettings& s) { s.UseBidAsk = 1; }},
      {"AccumulateEquity", [](GPSettings& s) { s.AccumulateEquity = 0; }},
      {"StressTest", [](GPSettings& s) { s.StressTest = 1; }},
      {"MCIterations", [](GPSettings& s) { s.MCIterations = 20; }},
      {"ConfidenceLevel", [](GPSettings& s) { s.ConfidenceLevel = 90; }},
      {"RandomizePrices", [](GPSettings& s) { s.RandomizePrices = 1; }},
      {"RandomizeInputs", [](GPSettings& s) { s.RandomizeInputs = 1; }},
      {"RandomizeStartBar", [](GPSettings& s) { s.RandomizeStartBar = 1; }},
      {"PriceChangeProb", [](GPSettings& s) { s.PriceChangeProb = 31; }},
      {"MaxPriceChangePct", [](GPSettings& s) { s.MaxPriceChangePct = 21; }},
      {"InputChangeProb", [](GPSettings& s) { s.InputChangeProb = 22; }},
      {"MaxInputChangePct", [](GPSettings& s) { s.MaxInputChangePct = 12; }},
      {"MaxStartBarChange", [](GPSettings& s) { s.MaxStartBarChange = 50; }},
      {"UseNNIndicator", [](GPSettings& s) { s.UseNNIndicator = 1; }},
      {"NNInputs", [](GPSettings& s) { s.NNInputs = 6; }},
      {"NNHiddenNodes", [](GPSettings& s) { s.NNHiddenNodes = 4; }},
      {"NNScalingLookback", [](GPSettings& s) { s.NNScalingLookback = 120; }},
      {"FillNoBetter", [](GPSettings& s) { s.FillNoBetter = 1; }},
      {"TryBarSizes", [](GPSettings& s) { s.TryBarSizes = 1; }},
      {"BarSizeFrom", [](GPSettings& s) { s.BarSizeFrom = 10; }},
      {"BarSizeTo", [](GPSettings& s) { s.BarSizeTo = 120; }},
      {"BarSizeStep", [](GPSettings& s) { s.BarSizeStep = 10; }},
      {"UseOptimalBarSize", [](GPSettings& s) { s.UseOptimalBarSize = 0; }},
      {"PriceBandLimits", [](GPSettings& s) { s.PriceBandLimits = 1; }},
      {"NumSubpops", [](GPSettings& s) { s.NumSubpops = 4; }},
      {"MixSubpopsEvery", [](GPSettings& s) { s.MixSubpopsEvery = 3; }},
      {"CustInds",
       [](GPSettings& s) {
         // Two samples, so that their order is covered as well as their content. This entry is the
         // one that changes more than the field it is named after, because custom indicators also
         // need flags in the two arrays below.
         s.CustInds.Add(SampleCustInd(5));
         s.CustInds.Add(SampleCustInd(6));
         // The custom indicators take the indexes 44 and 45, the two after the first 44, so both
         // arrays must reach 46 elements before those flags are written. Going through pointers
         // changes the arrays themselves and keeps their lengths equal. Another sample would need
         // a larger size and a flag of its own in both.
         for (GPArrayF<std::int32_t>* a : {&s.BuildSetInd, &s.MustUseInd}) a->SetSize(46);
         // One custom indicator is left out of the build set and the other is in it, so both
         // states of the flag occur among the added elements.
         s.BuildSetInd[44] = 0;
         s.BuildSetInd[45] = 1;
         // The must-use flags match the build set: the indicator at 44 is in neither, and the one
         // at 45 is in both. That avoids demanding an indicator that the build set excludes.
         s.MustUseInd[44] = 0;
         s.MustUseInd[45] = 1;
       }},
      {"ReportRecords",
       [](GPSettings& s) {
         // One record with a text is enough here. The entry is marked as neither compared nor
         // written, so a longer list of reports must leave two settings equal.
         ReportData r;
         r.Text1 = L"r";
         s.ReportRecords.Add(r);
       },
       false, false},
      {"TestBars", [](GPSettings& s) { s.TestBars = 500; }},
      {"TrainBars", [](GPSettings& s) { s.TrainBars = 1500; }},
      {"ValidateBars", [](GPSettings& s) { s.ValidateBars = 499; }},
      {"Objectives", [](GPSettings& s) { s.Objectives.Add({115, 2, 3.5}); }},
      {"BuildConds", [](GPSettings& s) { s.BuildConds[1].Value2 = 99.0; }},
      {"TopConds", [](GPSettings& s) { s.TopConds.Add({4, 3, 3, 1.2, 2.4}); }},
      {"IdealSides", [](GPSettings& s) { s.IdealSides = 2; }},
      {"IdealAdaptive", [](GPSettings& s) { s.IdealAdaptive = 1; }},
      {"IdealMinProfit", [](GPSettings& s) { s.IdealMinProfit = 1.5; }},
      {"IdealMaxMAE", [](GPSettings& s) { s.IdealMaxMAE = 0.5; }},
      {"IdealMinProfitATR", [](GPSettings& s) { s.IdealMinProfitATR = 2.0; }},
      {"IdealMaxMAEATR", [](GPSettings& s) { s.IdealMaxMAEATR = 1.0; }},
      {"IdealATRLength", [](GPSettings& s) { s.IdealATRLength = 20; }},
      {"WellFormedEntries", [](GPSettings& s) { s.WellFormedEntries = 0; }},
      {"LockLongEntryConds", [](GPSettings& s) { s.LockLongEntryConds = 1; }},
      {"LockShortEntryConds", [](GPSettings& s) { s.LockShortEntryConds = 1; }},
      {"LockLongExitConds", [](GPSettings& s) { s.LockLongExitConds = 1; }},
      {"LockShortExitConds", [](GPSettings& s) { s.LockShortExitConds = 1; }},
      {"LockLongEntryOrders", [](GPSettings& s) { s.LockLongEntryOrders = 1; }},
      {"LockShortEntryOrders", [](GPSettings& s) { s.LockShortEntryOrders = 1; }},
      {"LockLongExitOrders", [](GPSettings& s) { s.LockLongExitOrders = 1; }},
      {"LockShortExitOrders", [](GPSettings& s) { s.LockShortExitOrders = 1; }},
      {"LockNNIndicator", [](GPSettings& s) { s.LockNNIndicator = 1; }},
      {"DNNMode", [](GPSettings& s) { s.DNNMode = 1; }, true, false},
      {"DNNGAPopSize", [](GPSettings& s) { s.DNNGAPopSize = 400; }},
      {"DNNGAGens", [](GPSettings& s) { s.DNNGAGens = 90; }},
      {"DNNGACrossoverPct", [](GPSettings& s) { s.DNNGACrossoverPct = 70.0; }},
      {"DNNGAMutationPct", [](GPSettings& s) { s.DNNGAMutationPct = 4.0; }},
      {"IncludeDNN", [](GPSettings& s) { s.IncludeDNN = 1; }},
      {"DNNInputs", [](GPSettings& s) { s.DNNInputs = 8; }},
      {"DNNScalingLookback", [](GPSettings& s) { s.DNNScalingLookback = 80; }},
      {"DNNBatchSize", [](GPSettings& s) { s.DNNBatchSize = 64; }},
      {"DNNBarsAhead", [](GPSettings& s) { s.DNNBarsAhead = 2; }},
      {"DNNReservedReal", [](GPSettings& s) { s.DNNReservedReal = 40.0; }},
      {"DNNMinPredChange", [](GPSettings& s) { s.DNNMinPredChange = 0.5; }},
      {"DNNReservedInt", [](GPSettings& s) { s.DNNReservedInt = 2; }},
      {"DNNNodesPerLayer", [](GPSettings& s) { s.DNNNodesPerLayer = 100; }},
      {"DNNHiddenLayers", [](GPSettings& s) { s.DNNHiddenLayers = 2; }},
      {"DNNOptSettings", [](GPSettings& s) { s.DNNOptSettings.Add({0, 3, 3, 0.5, 1, 2.0, 3.0}); }},
      {"DNNWeightsFile", [](GPSettings& s) { s.DNNWeightsFile = L"/tmp/net.weights"; }},
      {"DNNUseAdam", [](GPSettings& s) { s.DNNUseAdam = 0; }},
      {"DNNEpochs", [](GPSettings& s) { s.DNNEpochs = 300; }},
      {"RunMode", [](GPSettings& s) { s.RunMode = 0; }, true, false},
      {"DNNSelectedFile", [](GPSettings& s) { s.DNNSelectedFile = L"C:\\nets\\a.dnn"; }},
  };
  return c;
}

// Every field changed and, apart from those the archive leaves out, written.
inline GPSettings FilledSettings(bool writtenOnly) {
  // Starts from the defaults, so a field without an entry in the table keeps its default value,
  // and a comparison of two filled records says nothing about it.
  GPSettings s;
  // With writtenOnly the ten entries marked as not written are skipped, which is what a save and
  // reload test needs: those fields would come back with other values, and the four compared ones
  // among them would make the records unequal. Without it the whole table is applied. The compared
  // flag plays no part in the choice. The table returned by the call lives until the loop ends.
  for (const SettingsFieldChange& change : AllSettingsFieldChanges())
    if (change.written || !writtenOnly) change.apply(s);
  return s;
}
