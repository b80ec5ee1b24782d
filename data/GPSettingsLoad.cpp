// Reading the settings block of every file version, converting older contents
// into the current fields.

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "core/CountedArrayArchive.h"
#include "data/GPSettings.h"
#include "data/GPSettingsArchive.h"
#include "data/TickGrid.h"
#include "platform/Archive.h"
#include "results/MetricTable.h"

namespace {

using platform::Archive;
using platform::DateTime;
using Cause = platform::ArchiveException::Cause;

// Smallest archived size of the records, for bounding counts by the bytes left.
constexpr std::size_t kLegacyObjectiveBytes = 24;
// Two four-byte integers and one eight-byte real: 4 + 4 + 8. These sizes must not exceed the
// smallest real record, or a good file's count could be refused.
constexpr std::size_t kObjectiveBytes = 16;
// Three integers and two reals: 12 + 16.
constexpr std::size_t kConditionBytes = 28;
constexpr std::size_t kReportDataBytes = 74;
constexpr std::size_t kCustIndBytes = 25;
// Four integers and three reals: 16 + 24.
constexpr std::size_t kOptSettingsBytes = 40;

constexpr std::int32_t kExitEndOfDay = 11;

// Indicator numbers of the entries of files before 12221.
constexpr std::array<std::int32_t, 24> kOldIndicatorPlaces = {0,  1,  4,  6,  7,  8,  9,  10, 11, 13, 14, 15,
                                                              16, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
// Order types of the entries of files before 11101 and before 12221.
constexpr std::array<std::int32_t, 10> kOrderPlacesTo11100 = {0, 1, 2, 3, 4, 5, 8, 9, 11, 12};
// Type 10 joins the older table, which moves what follows it: file entry 8 means type 11 in the
// older files but type 10 here, and type 11 becomes entry 9.
constexpr std::array<std::int32_t, 11> kOrderPlacesTo12220 = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12};

// Reads the block strictly front to back. The stream carries no field names, so the order of the
// reads and the version tests are the format itself: one read too many or too few shifts
// everything behind it. Values go straight into the target, which is left partly filled if a read
// throws.
class SettingsLoader {
 public:
  SettingsLoader(GPSettings& settings, Archive& archive)
      : s_(settings), ar_(archive), v_(archive.GetSchema()) {}

  // Defaults come first, then the fields the version holds, and last the conversions, which need
  // the values and arrays already read.
  void Load() {
    s_.SetDefaults();
    // Older files get 0 instead of the default 1. Files from 41001 on store the option and read it
    // in ReadOptionGroups.
    if (v_ < 41001) s_.WellFormedEntries = 0;
    if (v_ <= 10100) {
      ReadOldestLayout();
    } else {
      ReadHead();
      ReadOptionGroups();
      // These versions have no exit time of their own, so an active entry window also supplies the
      // exit at its end.
      if (v_ <= 12310 && s_.EntryWindow) {
        s_.ExitAtTime = 1;
        s_.ExitTime = s_.EntryEndTime;
      }
      if (v_ <= 15000) ReadLegacyObjectives();
      ReadIndicatorArrays();
      ReadOrderArrays();
      // A false result means that the block ends with the order arrays, and reading on would
      // consume bytes belonging to whatever follows.
      if (ReadLegacyMarkets()) ReadTail();
    }
    FinalConversions();
  }

 private:
  std::int32_t Int() { return ar_.ReadInt32(); }
  double Real() { return ar_.ReadDouble(); }
  // The pointers are followed in list order, so the order inside the braces is the order in the
  // file and must not be rearranged.
  void Ints(std::initializer_list<std::int32_t*> fields) {
    for (std::int32_t* f : fields) *f = ar_.ReadInt32();
  }
  void Reals(std::initializer_list<double*> fields) {
    for (double* f : fields) *f = ar_.ReadDouble();
  }
  void Times(std::initializer_list<DateTime*> fields) {
    for (DateTime* f : fields) *f = ar_.ReadDateTime();
  }

  // The bytes left in the archive limit the count. A damaged count of a million conditions, for
  // instance, would need 28 million bytes to follow.
  std::int32_t Count(std::size_t bytesEach) { return ar_.ReadCount(bytesEach); }

  // Sizes an array for records that follow in the stream; without room the load stops.
  template <class Array>
  void SizeFor(Array& array, std::int32_t n, const char* name) {
    array.RemoveAll();
    array.SetSize(n);
    // Compares the size obtained with the size asked for, so a refused block is noticed before
    // records are read into it.
    if (array.count != n) ar_.Fail(Cause::BadData, RefusedText(name));
  }

  // A count, then its records read by readElement(element).
  template <class Array, class ReadElement>
  void CountedArray(Array& array, std::size_t bytesEach, const char* name, ReadElement&& readElement) {
    LoadCountedArray(ar_, array, bytesEach, {RefusedText(name)}, readElement);
  }

  static std::string RefusedText(const char* name) { return std::string("Error allocating array ") + name; }

  // Files up to 10100 use one fixed sequence without option groups or arrays, so those settings
  // keep their defaults apart from the ones replaced below.
  void ReadOldestLayout() {
    Ints({&s_.PopSize, &s_.NumTopStrats, &s_.TreeDepth, &s_.MaxGens, &s_.TournSize});
    Reals({&s_.CrossoverPct, &s_.MutationPct, &s_.EntryDiffMin, &s_.EntryDiffMax});
    Ints({&s_.IndLookbackMax, &s_.PatternLookbackMax});
    const std::int32_t sessionStart = Int();
    const std::int32_t sessionEnd = Int();
    s_.BarType = Int();
    s_.BarSize = Int();
    // Held back until FinalConversions, which turns it into the end-of-day exit order type.
    legacyInt_ = Int();
    Ints({&s_.MarketSides, &s_.LongShortSymmetry, &s_.ResetOnBuild});
    Reals({&s_.PointValue, &s_.TradingCosts});
    std::array<double, 9> weights{};
    for (double& w : weights) w = Real();
    s_.DataFileName = ar_.ReadString();

    // All data is training data here; FinalConversions then derives a test fraction of 1.0 - 1.0 =
    // 0.
    s_.TrainFraction = 1.0;
    // Removes the two default conditions, which this layout has no counterpart for.
    s_.BuildConds.RemoveAll();
    // The weights of metrics 0 to 8 become objectives in the metric's own direction.
    s_.Objectives.RemoveAll();
    // The position is the metric number: a weight of 1.5 in place 6 becomes an objective on metric
    // 6, and a weight of zero or less adds nothing.
    for (std::int32_t i = 0; i < 9; ++i)
      if (weights[i] > 0.0) s_.Objectives.Add({i, MetricDirection(i), weights[i]});
    s_.SessionStart = TimeOfFirstDay(sessionStart);
    s_.SessionEnd = TimeOfFirstDay(sessionEnd);
    // A file name stands for a single market with index 0; an empty name means no market at all.
    if (!s_.DataFileName.empty()) {
      s_.NumMarkets = 1;
      s_.SelectedMarket = 0;
      s_.MarketsInUse.Add(0);
    } else {
      s_.NumMarkets = 0;
      s_.SelectedMarket = -1;
    }
  }

  // hhmm on 1 January 1900.
  static DateTime TimeOfFirstDay(std::int32_t hhmm) {
    // For 930 the hour is 930 / 100 = 9 and the minute 930 - 900 = 30.
    const int hour = hhmm / 100;
    return DateTime(1900, 1, 1, hour, hhmm - 100 * hour, 0);
  }

  // Items up to MaxEntriesPerDay.
  void ReadHead() {
    Ints({&s_.PopSize, &s_.NumTopStrats, &s_.TreeDepth, &s_.MaxGens, &s_.TournSize});
    Reals({&s_.CrossoverPct, &s_.MutationPct, &s_.EntryDiffMin, &s_.EntryDiffMax});
    Ints({&s_.IndLookbackMax, &s_.PatternLookbackMax});
    Times({&s_.SessionStart, &s_.SessionEnd});
    if (v_ <= 20100) {
      Times({&s_.LegacyStartDate, &s_.LegacyEndDate});
      // Two further date-times are read and dropped to bring the stream to the training fraction.
      ar_.ReadDateTime();
      ar_.ReadDateTime();
      s_.TrainFraction = Real();
    } else {
      Reals({&s_.TrainFraction, &s_.TestFraction, &s_.ValidateFraction, &s_.ExitDiffMin, &s_.ExitDiffMax,
             &s_.TargetSizeMin, &s_.TargetSizeMax, &s_.TargetPctMin, &s_.TargetPctMax});
      Ints({&s_.ExitBarsMin, &s_.ExitBarsMax, &s_.IndShiftMin, &s_.IndShiftMax});
      Reals({&s_.EntrySizeMin, &s_.EntrySizeMax, &s_.EntryPctMin, &s_.EntryPctMax});
      Ints({&s_.UserStopRange, &s_.UserTargetRange, &s_.UserEntryRange});
    }
    Ints({&s_.TestFirst, &s_.BarType});
    // The bar size was a whole number up to version 17000 and is a real from 17001 on.
    s_.BarSize = v_ <= 17000 ? Int() : Real();
    legacyInt_ = Int();
    Ints({&s_.MarketSides, &s_.LongShortSymmetry, &s_.ResetOnBuild});
    Reals({&s_.PointValue, &s_.TradingCosts});
    s_.DataFileName = ar_.ReadString();
    if (v_ <= 20100) Ints({&s_.NumMarkets, &s_.SelectedMarket});
    Ints({&s_.RestartOnMetric, &s_.RuleGeneration, &s_.RestartMetric});
    s_.RestartThreshold = Real();
    Ints({&s_.CodeType, &s_.LimitEntriesPerDay, &s_.MaxEntriesPerDay});
  }

  // The options added version by version; each group exists from its version on.
  void ReadOptionGroups() {
    // Groups follow each other in version order, so the first one missing ends the reading and all
    // later options keep their defaults. A file of version 13000, for example, stops before
    // MinSize, which stays 1. A new group belongs at the end.
    if (v_ < 11101) return;
    s_.EntryWindow = Int();
    Times({&s_.EntryStartTime, &s_.EntryEndTime});
    if (v_ < 12021) return;
    s_.WaitForExit = Int();
    if (v_ < 12221) return;
    Reals({&s_.StopSizeMin, &s_.StopSizeMax, &s_.StopPctMin, &s_.StopPctMax});
    Ints({&s_.IndLookbackMin, &s_.PatternLookbackMin});
    s_.TickSize = CleanDecimalStep(Real());
    s_.StopsOnEntryBar = Int();
    if (v_ < 12311) return;
    s_.StartingEquity = Real();
    s_.SizingMethod = Int();
    Reals({&s_.FixedSizeParam, &s_.ConstValueParam, &s_.EquityPctParam, &s_.FixedFracParam, &s_.FixedRatioParam,
           &s_.EquityPerShareParam});
    // The value is dropped, but the read must stay: without it EvolveSizing would receive the
    // retired option and each later field the one before it.
    if (v_ <= 15200) Int();  // a retired sizing option
    Ints({&s_.EvolveSizing, &s_.EvolveParamOnly, &s_.RoundSize, &s_.SizeIncrement, &s_.MaxSize,
          &s_.FillBeyondLimit, &s_.ExitAtTime});
    s_.ExitTime = ar_.ReadDateTime();
    // This later addition sits in the middle of the sequence, so it needs a plain condition;
    // returning here would lose the options that older files do have behind it.
    if (v_ >= 30001) s_.ExitDay = Int();
    if (v_ < 13001) return;
    s_.MinSize = Int();
    if (v_ < 14101) return;
    Ints({&s_.IndShiftProb, &s_.NestedIndicators});
    // The number just read as FillBeyondLimit is really the bid/ask choice, so it is moved across
    // and the limit option is cleared.
    if (v_ >= 15000 && v_ <= 15200) {  // these versions kept the bid/ask option in this slot
      s_.UseBidAsk = s_.FillBeyondLimit;
      s_.FillBeyondLimit = 0;
    }
    if (v_ < 15201) return;
    Ints({&s_.UseBidAsk, &s_.StressTest, &s_.MCIterations, &s_.ConfidenceLevel, &s_.RandomizePrices,
          &s_.RandomizeInputs, &s_.RandomizeStartBar, &s_.PriceChangeProb, &s_.MaxPriceChangePct,
          &s_.InputChangeProb, &s_.MaxInputChangePct, &s_.MaxStartBarChange});
    if (v_ < 16201) return;
    Ints({&s_.UseNNIndicator, &s_.NNInputs, &s_.NNHiddenNodes, &s_.NNScalingLookback});
    if (v_ < 16401) return;
    s_.FillNoBetter = Int();
    if (v_ < 17001) return;
    Ints({&s_.TryBarSizes, &s_.BarSizeFrom, &s_.BarSizeTo, &s_.BarSizeStep});
    if (v_ < 17121) return;
    s_.UseOptimalBarSize = Int();
    if (v_ < 17211) return;
    Ints({&s_.MinGens, &s_.StopMALength, &s_.StopOnDecline, &s_.StopDeclineGens, &s_.StopBelowMA,
          &s_.SaveBestTestGen, &s_.RestartOnDecline, &s_.RestartMAPeriod, &s_.RestartDeclineGens, &s_.RestartTopN,
          &s_.SigTestSamples, &s_.SigTestAfterBuild});
    if (v_ < 20101) return;
    s_.PriceBandLimits = Int();
    if (v_ < 22101) return;
    Ints({&s_.NumSubpops, &s_.MixSubpopsEvery});
    if (v_ < 25001) return;
    s_.AccumulateEquity = Int();
    if (v_ < 31001) return;
    Ints({&s_.IdealSides, &s_.IdealAdaptive});
    Reals({&s_.IdealMinProfit, &s_.IdealMaxMAE, &s_.IdealMinProfitATR, &s_.IdealMaxMAEATR});
    s_.IdealATRLength = Int();
    if (v_ < 41001) return;
    s_.WellFormedEntries = Int();
    if (v_ < 42101) return;
    Ints({&s_.LockLongEntryConds, &s_.LockShortEntryConds, &s_.LockLongExitConds, &s_.LockShortExitConds,
          &s_.LockLongEntryOrders, &s_.LockShortEntryOrders, &s_.LockLongExitOrders, &s_.LockShortExitOrders,
          &s_.LockNNIndicator});
  }

  // Files up to 15000 kept one weighted record per metric number: flagged records
  // become objectives (minimise, maximise) or build conditions (target on Train).
  void ReadLegacyObjectives() {
    // The defaults are cleared so that only what the file flags remains.
    s_.Objectives.RemoveAll();
    s_.BuildConds.RemoveAll();
    const std::int32_t n = Count(kLegacyObjectiveBytes);
    for (std::int32_t i = 0; i < n; ++i) {
      const double weight = Real();
      const double value = Real();
      const std::int32_t kind = Int();
      const std::int32_t flag = Int();
      // Skipped only after all four values are read, which leaves the stream at the next record.
      // The index still advances, as it is the metric number: record 7 with flag 1, kind 2 and
      // value 95 becomes a condition on metric 7.
      if (flag == 0) continue;
      if (kind == 0 || kind == 1) s_.Objectives.Add({i, kind, weight});
      else if (kind == 2) s_.BuildConds.Add({i, 0, 2, value, 0.0});
    }
  }

  // Entry i of the file lands at places[i]; entries beyond the table at their own
  // index when keepBeyond, else they are read and dropped. The array holds at
  // least minSize entries of fill.
  void ReadPlacedArray(GPArrayF<std::int32_t>& array, std::int32_t minSize, std::int32_t fill,
                       std::span<const std::int32_t> places, bool keepBeyond, const char* name) {
    const std::int32_t n = Count(sizeof(std::int32_t));
    // With a minimum of 44, a file of 30 entries gives 44 and one of 50 gives 50 when the extra
    // entries are kept.
    const std::int32_t size = keepBeyond ? std::max(n, minSize) : minSize;
    SizeFor(array, size, name);
    array.SetAll(fill);
    const auto placed = static_cast<std::int32_t>(places.size());
    for (std::int32_t i = 0; i < n; ++i) {
      // Read before its place is known, so that a dropped entry is still consumed.
      const std::int32_t value = Int();
      // In an indicator array from before 12221, entry 2 lands at index 4, while indexes 2 and 3
      // have no source and keep the fill value.
      const std::int32_t at = i < placed ? places[i] : (keepBeyond ? i : -1);
      if (at >= 0 && at < array.count) array[at] = value;
    }
  }

  void ReadIndicatorArrays() {
    // The identity table sends newer files through the same routine with entry i staying at i.
    // Entries from 44 on belong to custom indicators and keep their index too.
    std::array<std::int32_t, kBuiltInIndicators> identity{};
    for (std::int32_t i = 0; i < kBuiltInIndicators; ++i) identity[i] = i;
    const std::span<const std::int32_t> places =
        v_ <= 12220 ? std::span<const std::int32_t>(kOldIndicatorPlaces) : std::span<const std::int32_t>(identity);
    // The fill values make an indicator unknown to an old file allowed here and not required in
    // the next array.
    ReadPlacedArray(s_.BuildSetInd, kBuiltInIndicators, 1, places, true, "BuildSetInd");
    ReadPlacedArray(s_.MustUseInd, kBuiltInIndicators, 0, places, true, "MustUseInd");
  }

  // Always 23 entries: a longer array is read whole and its first 23 kept, so the
  // fields after it stay aligned.
  void ReadOrderArrays() {
    std::array<std::int32_t, kOrderTypes> identity{};
    for (std::int32_t i = 0; i < kOrderTypes; ++i) identity[i] = i;
    std::span<const std::int32_t> places(identity);
    if (v_ <= 11100) places = kOrderPlacesTo11100;
    else if (v_ <= 12220) places = kOrderPlacesTo12220;
    // Of 25 entries in a file, the last two are read and discarded.
    ReadPlacedArray(s_.BuildSetOrd, kOrderTypes, 1, places, false, "BuildSetOrd");
    ReadPlacedArray(s_.MustUseOrd, kOrderTypes, 0, places, false, "MustUseOrd");
  }

  // The market list of files up to 20100; false when the block ends here.
  bool ReadLegacyMarkets() {
    // Up to 13010 there is no list, only the selected market from the head, which becomes the one
    // market in use.
    if (v_ <= 13010) {
      if (s_.NumMarkets > 0) s_.MarketsInUse.Add(s_.SelectedMarket);
      return false;
    }
    // From 20101 on the block has no market list, but its tail still follows.
    if (v_ > 20100) return true;
    CountedArray(s_.MarketsInUse, sizeof(std::int32_t), "MarketsInUse", [&](std::int32_t& m) { m = Int(); });
    CountedArray(s_.ReportRecords, kReportDataBytes, "ReportRecords", [&](ReportData& r) {
      r.Real1 = v_ < 17001 ? Int() : Real();
      r.Real3 = Real();
      r.Number = Int();
      Times({&r.Time1, &r.Time2});
      r.Real2 = Real();
      r.Text2 = ar_.ReadString();
      // Time4 comes before Time3 in the stream; putting them in numerical order would swap the two
      // values.
      Times({&r.Time4, &r.Time3});
      r.Text1 = ar_.ReadString();
    });
    return true;
  }

  void ReadTail() {
    // Three cases meet here: from 17211 the bar counts come first, from 15001 to 17210 the
    // objectives follow directly, and up to 15000 nothing is left because ReadLegacyObjectives has
    // already read them.
    if (v_ >= 17211) {
      Ints({&s_.TestBars, &s_.TrainBars});
      if (v_ >= 20101) s_.ValidateBars = Int();
    } else if (v_ <= 15000) {
      return;
    }
    CountedArray(s_.Objectives, kObjectiveBytes, "Objectives", [&](BuildObjective& o) {
      Ints({&o.Metric, &o.Kind});
      o.Weight = Real();
    });
    ReadConditions(s_.BuildConds, "BuildConds");
    ReadConditions(s_.TopConds, "TopConds");
    if (v_ >= 16101) {
      CountedArray(s_.CustInds, kCustIndBytes, "CustInds", [&](CustInd& c) { c.Serialize(ar_); });
    }
    if (v_ >= 47101) ReadNetworkSettings();
  }

  void ReadConditions(GPArrayF<FilterRule>& rules, const char* name) {
    CountedArray(rules, kConditionBytes, name, [&](FilterRule& r) {
      Ints({&r.Metric, &r.Segment, &r.Operator});
      Reals({&r.Value1, &r.Value2});
    });
  }

  void ReadNetworkSettings() {
    Ints({&s_.DNNGAPopSize, &s_.DNNGAGens});
    Reals({&s_.DNNGACrossoverPct, &s_.DNNGAMutationPct});
    Ints({&s_.IncludeDNN, &s_.DNNInputs, &s_.DNNScalingLookback, &s_.DNNBatchSize, &s_.DNNBarsAhead});
    Reals({&s_.DNNReservedReal, &s_.DNNMinPredChange});
    Ints({&s_.DNNReservedInt, &s_.DNNNodesPerLayer, &s_.DNNHiddenLayers});
    CountedArray(s_.DNNOptSettings, kOptSettingsBytes, "DNNOptSettings", [&](PROptSettings& p) {
      // The record starts from its default state before the stored values are filled in.
      p = PROptSettings{};
      Ints({&p.Metric, &p.Kind});
      p.Weight = Real();
      p.Operator = Int();
      Reals({&p.Value, &p.Value2});
      p.Use = Int();
    });
    s_.DNNWeightsFile = ar_.ReadString();
    Ints({&s_.DNNUseAdam, &s_.DNNEpochs});
    s_.DNNSelectedFile = ar_.ReadString();
  }

  void FinalConversions() {
    if (v_ <= 12220) {  // the end-of-day exit was a flag before it became an order type
      // The old flag decides whether the exit is required, replacing what the array held. A
      // non-zero flag also allows the type, since an order type should not be required yet
      // excluded; a zero flag leaves the allowed entry alone.
      if (kExitEndOfDay < s_.MustUseOrd.count) s_.MustUseOrd[kExitEndOfDay] = legacyInt_;
      if (legacyInt_ != 0 && kExitEndOfDay < s_.BuildSetOrd.count) s_.BuildSetOrd[kExitEndOfDay] = 1;
    }
    if (v_ >= 20101) return;
    // Files up to 20100 had one range per kind of parameter and no validation segment.
    s_.ExitDiffMin = s_.EntryDiffMin;
    s_.ExitDiffMax = s_.EntryDiffMax;
    s_.TargetSizeMin = s_.StopSizeMin;
    s_.TargetSizeMax = s_.StopSizeMax;
    s_.TargetPctMin = s_.StopPctMin;
    s_.TargetPctMax = s_.StopPctMax;
    // The exit bar range copies the indicator lookback range: a stored IndLookbackMax of 50 gives
    // an ExitBarsMax of 50. Where the file has no minimum, the default 1 is copied.
    s_.ExitBarsMin = s_.IndLookbackMin;
    s_.ExitBarsMax = s_.IndLookbackMax;
    s_.IndShiftMin = s_.PatternLookbackMin;
    s_.IndShiftMax = s_.PatternLookbackMax;
    s_.EntrySizeMin = s_.StopSizeMin;
    s_.EntrySizeMax = s_.StopSizeMax;
    s_.EntryPctMin = s_.StopPctMin;
    s_.EntryPctMax = s_.StopPctMax;
    // A training fraction of 0.7 leaves 0.3 for testing, and with no validation part the three
    // still add up to 1.
    s_.TestFraction = 1.0 - s_.TrainFraction;
    s_.ValidateFraction = 0.0;
  }

  GPSettings& s_;
  Archive& ar_;
  const int v_;
  // Carries the old flag from the read to FinalConversions. Files from 12221 on still contain the
  // slot, but its value goes unused.
  std::int32_t legacyInt_ = 0;
};

}  // namespace

// If this throws, the settings passed in may be half loaded, so GPSettings::Serialize hands over a
// fresh object and moves it into place on success.
void LoadSettingsBlock(GPSettings& settings, platform::Archive& archive) {
  SettingsLoader(settings, archive).Load();
}
