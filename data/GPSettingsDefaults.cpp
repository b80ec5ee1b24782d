/*
 * Gives every build option its starting value, both for a new object and when existing settings
 * are reset. The constructor does nothing but call SetDefaults, and the settings loader calls it
 * again before reading, so these values also stand in for options that an older file does not
 * hold. Changing a default here therefore changes how such old files load. Arrays are emptied
 * before they are filled, which lets SetDefaults run repeatedly on the same object with the same
 * outcome.
 */
#include "data/GPSettings.h"

namespace {

// Sizes the array to n entries of value; a refused block leaves it empty.
void FillArray(GPArrayF<std::int32_t>& array, std::int32_t n, std::int32_t value) {
  array.RemoveAll();
  array.SetSize(n);
  array.SetAll(value);
}

}  // namespace

// The plain number fields have no initialisers in the class, so a new one stays indeterminate
// unless SetDefaults sets it.
GPSettings::GPSettings() { SetDefaults(); }

void GPSettings::SetDefaults() {
  PopSize = 100;
  NumTopStrats = 100;
  TreeDepth = 3;
  MaxGens = 100;
  TournSize = 2;
  CrossoverPct = 60.0;
  MutationPct = 50.0;

  EntryDiffMin = 0.5;
  EntryDiffMax = 5.0;
  StopSizeMin = 100.0;
  StopSizeMax = 1000.0;
  StopPctMin = 0.5;
  StopPctMax = 10.0;
  IndLookbackMin = 1;
  IndLookbackMax = 100;
  PatternLookbackMin = 1;
  PatternLookbackMax = 20;

  // With both session times null, ComputeSessionLength finds equal start and end minutes and
  // yields 0 + 1440, a whole day.
  SessionStart = SessionEnd = platform::DateTime::MakeNull();
  LegacyStartDate = LegacyEndDate = platform::DateTime::MakeNull();
  // The three fractions add up to 1: a 100-day range splits into 60, 20 and 20 days.
  TrainFraction = 0.6;
  TestFraction = 0.2;
  ValidateFraction = 0.2;

  ExitDiffMin = 0.5;
  ExitDiffMax = 5.0;
  TargetSizeMin = 100.0;
  TargetSizeMax = 1000.0;
  TargetPctMin = 0.5;
  TargetPctMax = 10.0;
  ExitBarsMin = 1;
  ExitBarsMax = 100;
  IndShiftMin = 1;
  IndShiftMax = 20;
  EntrySizeMin = 100.0;
  EntrySizeMax = 500.0;
  EntryPctMin = 0.5;
  EntryPctMax = 5.0;
  UserStopRange = UserTargetRange = UserEntryRange = 0;

  TestFirst = 0;
  BarType = 1;
  BarSize = 0.0;
  MarketSides = 2;
  LongShortSymmetry = 0;
  ResetOnBuild = 1;
  PointValue = 1.0;
  TradingCosts = 0.0;
  TickSize = 0.0;
  IndShiftProb = 20;
  NestedIndicators = 1;
  DataFileName.clear();
  NumMarkets = 0;
  // Minus one stands for no market, because 0 is the index of the first one.
  SelectedMarket = -1;
  MarketsInUse.RemoveAll();
  BarsPerSession = 0;
  SessionMinutes = 0;

  RestartOnMetric = 0;
  RuleGeneration = 10;
  RestartMetric = 0;
  RestartThreshold = 0.0;
  MinGens = 10;
  StopMALength = 10;
  StopOnDecline = 0;
  StopDeclineGens = 10;
  StopBelowMA = 0;
  SaveBestTestGen = 1;
  RestartOnDecline = 0;
  RestartMAPeriod = 10;
  RestartDeclineGens = 10;
  RestartTopN = 10;
  SigTestSamples = 500;
  SigTestAfterBuild = 0;

  CodeType = 0;
  FillArray(BuildSetInd, kBuiltInIndicators, 1);
  FillArray(MustUseInd, kBuiltInIndicators, 0);
  FillArray(BuildSetOrd, kOrderTypes, 1);
  // The count is tested because FillArray may have left the array empty.
  if (BuildSetOrd.count > 12) BuildSetOrd[12] = 0;  // "Undefined Order Type" is never offered
  FillArray(MustUseOrd, kOrderTypes, 0);

  LimitEntriesPerDay = 0;
  MaxEntriesPerDay = 1;
  EntryWindow = 0;
  EntryStartTime = EntryEndTime = platform::DateTime::MakeNull();
  ExitAtTime = 0;
  ExitTime = platform::DateTime::MakeNull();
  ExitDay = 7;
  WaitForExit = 1;
  StopsOnEntryBar = 0;

  StartingEquity = 100000.0;
  SizingMethod = 0;
  // Sizing method 0 makes GetSizingParameter return this value, so the zeros on the next line
  // matter once another method is chosen.
  FixedSizeParam = 1.0;
  ConstValueParam = EquityPctParam = FixedFracParam = FixedRatioParam = EquityPerShareParam = 0.0;
  EvolveSizing = 0;
  EvolveParamOnly = 1;
  RoundSize = 1;
  SizeIncrement = 1;
  MaxSize = 100;
  MinSize = 1;

  FillBeyondLimit = 0;
  UseBidAsk = 0;
  AccumulateEquity = 1;

  StressTest = 0;
  MCIterations = 10;
  ConfidenceLevel = 95;
  RandomizePrices = RandomizeInputs = RandomizeStartBar = 0;
  PriceChangeProb = 30;
  MaxPriceChangePct = 20;
  InputChangeProb = 20;
  MaxInputChangePct = 10;
  MaxStartBarChange = 100;

  UseNNIndicator = 0;
  NNInputs = 5;
  NNHiddenNodes = 3;
  NNScalingLookback = 100;
  FillNoBetter = 0;
  TryBarSizes = 0;
  BarSizeFrom = 5;
  BarSizeTo = 60;
  BarSizeStep = 5;
  UseOptimalBarSize = 1;
  PriceBandLimits = 0;
  NumSubpops = 1;
  MixSubpopsEvery = 1;
  CustInds.RemoveAll();
  ReportRecords.RemoveAll();
  TestBars = TrainBars = ValidateBars = 0;

  // Without the clearing, a second call would append the same four objectives again.
  Objectives.RemoveAll();
  Objectives.Add({0, 1, 1.0});  // Net Profit, Maximize
  Objectives.Add({6, 1, 1.0});  // Corr Coeff, Maximize
  Objectives.Add({7, 1, 1.0});  // Trade Sig, Maximize
  Objectives.Add({8, 0, 0.1});  // Complexity, Minimize
  BuildConds.RemoveAll();
  BuildConds.Add({6, 0, 0, 0.95, 0.0});  // Corr Coeff on Train >= 0.95
  BuildConds.Add({7, 0, 0, 95.0, 0.0});  // Trade Sig on Train >= 95
  TopConds.RemoveAll();

  IdealSides = IdealAdaptive = 0;
  IdealMinProfit = IdealMaxMAE = IdealMinProfitATR = IdealMaxMAEATR = 0.0;
  IdealATRLength = 0;
  WellFormedEntries = 1;

  LockLongEntryConds = LockShortEntryConds = LockLongExitConds = LockShortExitConds = 0;
  LockLongEntryOrders = LockShortEntryOrders = LockLongExitOrders = LockShortExitOrders = 0;
  LockNNIndicator = 0;

  DNNMode = 0;
  DNNGAPopSize = 500;
  DNNGAGens = 100;
  DNNGACrossoverPct = 75.0;
  DNNGAMutationPct = 5.0;
  IncludeDNN = 0;
  DNNInputs = 5;
  DNNScalingLookback = 100;
  DNNBatchSize = 32;
  DNNBarsAhead = 1;
  DNNReservedReal = 50.0;
  DNNMinPredChange = 0.0;
  DNNReservedInt = 1;
  DNNNodesPerLayer = 150;
  DNNHiddenLayers = 3;
  DNNOptSettings.RemoveAll();
  // The list starts with one default record rather than none.
  DNNOptSettings.Add(PROptSettings{});
  DNNWeightsFile.clear();
  DNNUseAdam = 1;
  DNNEpochs = 250;
  // The loader never reads this field, so loaded settings hold 3 whatever was in use when they
  // were saved.
  RunMode = 3;
  DNNSelectedFile.clear();
}
