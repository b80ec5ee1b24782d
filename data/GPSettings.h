#pragma once
// Every option of a strategy build. The project document owns the settings the
// user edits; each genome carries a copy of the settings it was built under, and
// a run works on its own copy.

#include <cstdint>
#include <string>

#include "core/GPArray.h"
#include "data/BuildRecords.h"
#include "data/CustInd.h"
#include "data/PROptSettings.h"
#include "platform/DateTime.h"
#include "platform/Serializable.h"

// Built-in indicators and order types indexed by the entries of the rule-vocabulary
// arrays; custom indicator k takes indicator number kBuiltInIndicators + k.
inline constexpr std::int32_t kBuiltInIndicators = 44;
inline constexpr std::int32_t kOrderTypes = 23;
// The file version that every store writes.
inline constexpr int kSettingsVersion = 50100;

class GPMarkets;

class GPSettings : public platform::Serializable {
 public:
  GPSettings();
  GPSettings(const GPSettings&) = default;
  GPSettings& operator=(const GPSettings&) = default;
  GPSettings(GPSettings&&) noexcept = default;
  GPSettings& operator=(GPSettings&&) noexcept = default;

  // Every field back to its default.
  void SetDefaults();

  // Reals within 2^-23 except the few compared exactly; date-times within half
  // a second; the legacy fields are not compared.
  bool operator==(const GPSettings& other) const;

  // Session length in minutes and bars per session of minute bars; forces order
  // type 9 on when exiting at a set time.
  void ComputeSessionLength();
  double GetSizingParameter() const;
  void SetSizingParameter(double value);
  // Switches off what the selected code type cannot express.
  void ApplyCodeTypeLimits();
  std::int32_t CountMustUseIndicators() const;
  // Counts the bars of the training, test and validation segments over the used
  // primary markets of the set into TrainBars, TestBars and ValidateBars and
  // returns the training count. A bar on a segment boundary counts once: on the
  // training side of the training/test boundary.
  std::int32_t CountSegmentBars(const GPMarkets& markets);

  // Stores the newest layout; loads the layout of the version set on the archive.
  // A failed load throws ArchiveException and leaves these settings unchanged.
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "GPSettings"; }

  // Evolution controls.
  std::int32_t PopSize, NumTopStrats, TreeDepth, MaxGens, TournSize;
  double CrossoverPct, MutationPct;
  // Parameter ranges (first part).
  double EntryDiffMin, EntryDiffMax, StopSizeMin, StopSizeMax, StopPctMin, StopPctMax;
  std::int32_t IndLookbackMin, IndLookbackMax, PatternLookbackMin, PatternLookbackMax;
  // Session of the used primary markets; only the time of day counts.
  platform::DateTime SessionStart, SessionEnd;
  // Build date range of files older than 20101, for their conversion only.
  platform::DateTime LegacyStartDate, LegacyEndDate;
  double TrainFraction, TestFraction, ValidateFraction;
  // Parameter ranges (second part).
  double ExitDiffMin, ExitDiffMax, TargetSizeMin, TargetSizeMax, TargetPctMin, TargetPctMax;
  std::int32_t ExitBarsMin, ExitBarsMax, IndShiftMin, IndShiftMax;
  double EntrySizeMin, EntrySizeMax, EntryPctMin, EntryPctMax;
  std::int32_t UserStopRange, UserTargetRange, UserEntryRange;
  std::int32_t TestFirst, BarType;
  double BarSize;
  std::int32_t MarketSides, LongShortSymmetry, ResetOnBuild;
  double PointValue, TradingCosts, TickSize;
  std::int32_t IndShiftProb, NestedIndicators;
  std::wstring DataFileName;
  // Markets of files older than 20101.
  std::int32_t NumMarkets, SelectedMarket;
  GPArrayF<std::int32_t> MarketsInUse;
  // Computed by ComputeSessionLength.
  std::int32_t BarsPerSession, SessionMinutes;
  // Start-over and stop rules.
  std::int32_t RestartOnMetric, RuleGeneration, RestartMetric;
  double RestartThreshold;
  std::int32_t MinGens, StopMALength, StopOnDecline, StopDeclineGens, StopBelowMA, SaveBestTestGen;
  std::int32_t RestartOnDecline, RestartMAPeriod, RestartDeclineGens, RestartTopN;
  std::int32_t SigTestSamples, SigTestAfterBuild;
  // Rule vocabulary: per indicator number and per order type.
  std::int32_t CodeType;
  GPArrayF<std::int32_t> BuildSetInd, MustUseInd, BuildSetOrd, MustUseOrd;
  // Trading logic.
  std::int32_t LimitEntriesPerDay, MaxEntriesPerDay, EntryWindow;
  platform::DateTime EntryStartTime, EntryEndTime;
  std::int32_t ExitAtTime;
  platform::DateTime ExitTime;
  std::int32_t ExitDay, WaitForExit, StopsOnEntryBar;
  // Position sizing.
  double StartingEquity;
  std::int32_t SizingMethod;
  double FixedSizeParam, ConstValueParam, EquityPctParam, FixedFracParam, FixedRatioParam, EquityPerShareParam;
  std::int32_t EvolveSizing, EvolveParamOnly, RoundSize, SizeIncrement, MaxSize, MinSize;
  // Order fills.
  std::int32_t FillBeyondLimit, UseBidAsk;
  std::int32_t AccumulateEquity;
  // Stress tests and Monte Carlo analysis.
  std::int32_t StressTest, MCIterations, ConfidenceLevel, RandomizePrices, RandomizeInputs, RandomizeStartBar;
  std::int32_t PriceChangeProb, MaxPriceChangePct, InputChangeProb, MaxInputChangePct, MaxStartBarChange;
  // Neural-network indicator, fills, bar-size trials.
  std::int32_t UseNNIndicator, NNInputs, NNHiddenNodes, NNScalingLookback;
  std::int32_t FillNoBetter;
  std::int32_t TryBarSizes, BarSizeFrom, BarSizeTo, BarSizeStep, UseOptimalBarSize;
  std::int32_t PriceBandLimits;
  std::int32_t NumSubpops, MixSubpopsEvery;
  GPArray<CustInd> CustInds;
  GPArray<ReportData> ReportRecords;  // old files only
  std::int32_t TestBars, TrainBars, ValidateBars;
  // Objectives and conditions.
  GPArrayF<BuildObjective> Objectives;
  GPArrayF<FilterRule> BuildConds, TopConds;
  // Ideal trades.
  std::int32_t IdealSides, IdealAdaptive;
  double IdealMinProfit, IdealMaxMAE, IdealMinProfitATR, IdealMaxMAEATR;
  std::int32_t IdealATRLength;
  std::int32_t WellFormedEntries;
  // Lock options.
  std::int32_t LockLongEntryConds, LockShortEntryConds, LockLongExitConds, LockShortExitConds;
  std::int32_t LockLongEntryOrders, LockShortEntryOrders, LockLongExitOrders, LockShortExitOrders;
  std::int32_t LockNNIndicator;
  // Deep neural network.
  std::int32_t DNNMode;  // set while a DNN build runs; not written
  std::int32_t DNNGAPopSize, DNNGAGens;
  double DNNGACrossoverPct, DNNGAMutationPct;
  std::int32_t IncludeDNN, DNNInputs, DNNScalingLookback, DNNBatchSize, DNNBarsAhead;
  double DNNReservedReal, DNNMinPredChange;
  std::int32_t DNNReservedInt, DNNNodesPerLayer, DNNHiddenLayers;
  GPArrayF<PROptSettings> DNNOptSettings;
  std::wstring DNNWeightsFile;
  std::int32_t DNNUseAdam, DNNEpochs;
  std::int32_t RunMode;  // set by the run commands; not written
  std::wstring DNNSelectedFile;
};

// Sets the three segment fractions from the segments' end dates over the range
// first..last; the validation fraction is always what the other two leave.
void SetSegmentFractions(const platform::DateTime& first, const platform::DateTime& trainEnd,
                         const platform::DateTime& testEnd, const platform::DateTime& last, GPSettings& settings);

// Brings the indicator arrays into line with the custom indicators: after a load
// with the file's version, and whenever the custom indicators change.
void UpgradeSettings(GPSettings& settings, int version);
