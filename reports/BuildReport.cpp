/*
 * Writes the text report of one strategy as a list of lines with simple backslash markup, such as
 * \h before main titles, \b before section titles and \s alone as a gap. GenerateBuildReport
 * copies the selected strategy under the results lock and hands it to GenerateBuildReportOf, which
 * runs a BuildReportWriter over it. The writer first describes the strategy itself, mostly from
 * its code settings, and then the settings it was built with. Its sections append to one shared
 * vector, so the order of calls is the order of the report. The two name-wrapping functions at the
 * end serve the writer's lists.
 */
#include "reports/BuildReport.h"

#include <algorithm>
#include <optional>

#include "build/GPPopulation.h"
#include "codegen/CodeWriter.h"
#include "core/UtilitiesNumberText.h"
#include "core/UtilitiesPaths.h"
#include "genome/GPGenome.h"
#include "genome/GenomeTexts.h"
#include "genome/NodeTexts.h"
#include "genome/OrderListQueries.h"
#include "network/PRMetricTexts.h"
#include "platform/EventLock.h"
#include "platform/Paths.h"
#include "platform/WideString.h"
#include "results/MetricIds.h"
#include "results/MetricTable.h"
#include "results/MetricValueText.h"
#include "results/ObjectiveConditionText.h"
#include "rules/IndicatorNames.h"

namespace {

using platform::FormatW;

// Also starts the continuation lines of the wrapped name lists below, so a change here moves them
// too.
const std::wstring kIndent = L"   ";
const std::wstring kDoubleIndent = L"      ";

// The build report's version limit for the population rows of the summary.
constexpr std::int32_t kPopulationRowsVersion = 12310;

// A backslash begins a marker in the report's lines, so one that belongs to a path has to be
// doubled: C:\new becomes C:\\new and its \n isn't taken for a marker.
std::wstring Escaped(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\\') out += L'\\';
    out += c;
  }
  return out;
}

// This and the next few helpers borrow the format of a metric of the right kind, so that a plain
// setting prints like a result of that kind. The value needn't have anything to do with the metric
// named; integers convert to double on the way in.
std::wstring Whole(double v) { return FormatMetricValue(MetricNumTrades, v, 0); }
std::wstring Money(double v) { return FormatMetricValue(MetricNetProfit, v, 0); }
std::wstring Percent(double v) { return FormatMetricValue(MetricPctWins, v, 0); }
std::wstring Multiple(double v) { return FormatMetricValue(MetricWinLossRatio, v, 0); }
std::wstring DateAndTime(const platform::DateTime& d) { return FormatMetricValue(MetricDateMaxDrawdown, d.Value(), 0); }
std::wstring Duration(const platform::DateTimeSpan& s) {
  return FormatMetricValue(MetricLengthMaxDrawdown, s.Value(), 0);
}
std::wstring RangeDate(const platform::DateTime& d) { return d.Format(L"%m/%d/%Y %I:%M %p"); }
std::wstring ClockTime(const platform::DateTime& d) { return d.Format(L"%X"); }
std::wstring PriceAmount(double v) { return FormatSignificantMin2Decimals(v, 6, 1); }
// Share counts take the format that a sizing parameter has under method 0, whichever method the
// strategy really uses.
std::wstring Shares(double v) { return FormatPositionSizingParam(0, v); }

// Any value other than 0 and 1 reads as both sides, whereas IndicatorsUsed tests for 2 explicitly.
std::wstring SidesText(std::int32_t side) {
  if (side == 0) return L"Long trades only";
  if (side == 1) return L"Short trades only";
  return L"Long and short trades";
}

// Index 7 follows the weekdays and means all days. A value outside 0 to 7 gives empty text instead
// of reading past the table.
std::wstring DayText(std::int32_t day) {
  static constexpr const wchar_t* kDays[] = {L"Sunday",   L"Monday", L"Tuesday",  L"Wednesday",
                                             L"Thursday", L"Friday", L"Saturday", L"All Days"};
  return day >= 0 && day < 8 ? kDays[day] : L"";
}

// The order of the table is the numbering of the cost types; an unknown type gives empty text.
std::wstring CostTypeText(std::int32_t type) {
  static constexpr const wchar_t* kTypes[] = {L"Amount Per Share", L"Amount Per Trade", L"Percent of Trade"};
  return type >= 0 && type < 3 ? kTypes[type] : L"";
}

// Decides whether the lock section appears at all. It must name the same flags as the table in
// LockOptions: a flag added only there would not show when it is the only one set.
bool AnyLockOption(const GPSettings& s) {
  return s.LockLongEntryConds || s.LockShortEntryConds || s.LockNNIndicator || s.LockLongExitConds ||
         s.LockShortExitConds || s.LockLongEntryOrders || s.LockShortEntryOrders || s.LockLongExitOrders ||
         s.LockShortExitOrders;
}

// A set holds one flag per id, with the id as the position. An id past the end counts as not
// chosen, so a short set can be asked about any order type.
bool InSet(const GPArrayF<std::int32_t>& set, std::int32_t i) { return i < set.count && set[i] != 0; }

// Indices below kBuiltInIndicators are built-in indicators, and the rest count on into the custom
// list. An index with no custom entry still gets a name, numbered from one: kBuiltInIndicators + 2
// gives Custom3.
std::wstring IndicatorOfBuildSet(const GPSettings& s, std::int32_t index) {
  if (index < kBuiltInIndicators) return IndicatorName(index);
  const std::int32_t custom = index - kBuiltInIndicators;
  if (custom < s.CustInds.count) return s.CustInds[custom].CodeStatement;
  return FormatW(L"Custom%d", index - kBuiltInIndicators + 1);
}

// Copies the names into a standard vector because the wrapping functions and the merging of
// network inputs work on that type.
std::vector<std::wstring> NamesOf(const RuleTree& tree) {
  GPArray<std::wstring> names;
  GetIndicatorNames(tree, names);
  std::vector<std::wstring> out;
  for (std::int32_t i = 0; i < names.count; ++i) out.push_back(names[i]);
  return out;
}

// The file of the network's weights, backslashes doubled; "undefined" without one.
std::wstring WeightsFilePath(const PRNeuralNet& net) {
  const std::wstring path = platform::JoinPath(net.weightFolder, net.weightFileName);
  return path.empty() ? std::wstring(L"undefined") : Escaped(path);
}

// Holds the genome, settings, path and output by reference, so it must not outlive them; it is
// made and used within a single statement. Sections that don't apply return before writing their
// title, which keeps empty headings out of the report.
class BuildReportWriter {
 public:
  BuildReportWriter(GPGenome& g, const GPPopulation* main, const std::wstring& path, std::vector<std::wstring>& lines)
      : g_(g), b_(g.BuildSettings), c_(g.CodeSettings), dnn_(g.IsDNN != 0), main_(main), path_(path),
        lines_(lines) {}

  // The sequence is the layout of the report. The Build Settings title is written here because it
  // stands over all the sections after it rather than belonging to one.
  void Write() {
    Summary();
    Description();
    EvaluationMarkets();
    IndicatorsUsed();
    NetworkParameters();
    Orders();
    PositionSizing();
    OtherFeatures();
    Line(L"\\hBuild Settings");
    BuildMarkets();
    EvaluationOptions();
    BuildSet();
    StrategyOptions();
    ParameterRanges();
    ObjectivesAndConditions();
    MonteCarlo();
    LockOptions();
    GPSettingsSection();
    NetworkSettings();
  }

 private:
  void Line(const std::wstring& text) { lines_.push_back(text); }
  void Spacer() { Line(L"\\s"); }
  // The empty case is caught here because the wrapping function would otherwise add a line holding
  // nothing but the indent.
  void NamesOrNone(const std::vector<std::wstring>& names) {
    if (names.empty())
      Line(kIndent + L"None");
    else
      AppendNamesSixPerLine(kIndent, names, lines_);
  }

  void Summary() {
    Line(L"\\hBuild Summary");
    Line(L"\\nBuild Date: " + DateAndTime(g_.CreatedTime));
    // The comparison is strict, so a strategy of exactly the limit version gets no population
    // rows. The null test must stay too, since callers may pass no population.
    if (g_.Version > kPopulationRowsVersion && main_ != nullptr) {
      Line(L"Population Build Date: " + DateAndTime(main_->buildDate));
      Line(L"Population Build Time: " + Duration(main_->buildTime));
      Line(L"Total Generations: " + Whole(main_->generationCount));
      Line(L"Number of Rebuilds: " + Whole(main_->rebuildCount));
    }
    Line(L"\\nQuenlor Varkel Version: " + FormatVersionDigits(g_.Version, 4, 0));
    Line(L"Project File: " + Escaped(path_));
    Spacer();
  }

  void Description() {
    Line(dnn_ ? L"\\hDeep Neural Network (DNN) Description" : L"\\hStrategy Description");
    Line(L"\\nPopulation Member: " + Whole(g_.MemberNumber));
    Line(L"Max Bars Back: " + Whole(g_.BarsBack));
    if (!dnn_) {
      Line(L"Market Sides: " + SidesText(c_.MarketSides));
      // Symmetry is a build setting, while the sides come from the code settings. The line makes
      // sense only if the strategy trades both sides, so both are checked.
      if (b_.LongShortSymmetry != 0 && c_.MarketSides == 2)
        Line(L"Long and short sides are logical opposites (long/short symmetry)");
    }
    Spacer();
  }

  // Shared by the evaluation and the build markets. The number counts from one and is printed only
  // when there are several markets, as in "2 - Symbol:"; a lone market gets just "Symbol:".
  void MarketBlock(const MarketData& m, std::int32_t number, std::int32_t count) {
    const std::wstring description = MarketDescriptionOf(m.symbol, m.barType, m.barSize, m.dataSeries);
    Line(kIndent + (count == 1 ? std::wstring(L"\\nSymbol: ") : FormatW(L"\\n%d - Symbol: ", number)) + description);
    Line(kIndent + L"Date Range: " + RangeDate(m.startDate) + L" to " + RangeDate(m.endDate));
    // An equity curve gets no session, point value or cost rows, only its description, dates and
    // file.
    if (m.symbol.SymbolType != kSymbolEquityCurve) {
      Line(kIndent + L"Session Times: " + ClockTime(m.symbol.SessionStart) + L" to " + ClockTime(m.symbol.SessionEnd));
      Line(kIndent + L"Point Value: " + Money(m.symbol.PointValue));
      const double cost = m.symbol.TradingCosts;
      // The cost type is tested first, so a percentage never gets the money format. Of the other
      // costs, those above 1 print as money, while 1 and below use significant digits: 2.5 takes
      // the first way and 0.005 the second, where its small decimals matter.
      const std::wstring costText = m.symbol.CostType == kCostPercentOfTrade ? Percent(cost)
                                    : cost > 1                               ? Money(cost)
                                                                             : FormatSignificantMin2Decimals(cost, 7, 1);
      Line(kIndent + L"Costs: " + costText);
      Line(kIndent + L"Cost Type: " + CostTypeText(m.symbol.CostType));
    }
    Line(kIndent + L"Price File: " + Escaped(GetFileNameFromPath(m.symbol.FileName)));
  }

  void EvaluationMarkets() {
    const GPMarkets& markets = g_.EvalMarkets;
    const std::int32_t n = markets.GetNumMarkets();
    Line(n > 1 ? L"\\bEvaluation Markets" : L"\\bEvaluation Market");
    for (std::int32_t i = 0; i < n; ++i) {
      MarketBlock(markets.GetMarket(i), i + 1, n);
      Spacer();
    }
  }

  // Prints one condition as the list of indicators found in its rule tree, not as the rule itself.
  void Tree(const wchar_t* header, const RuleTree& tree, bool exit, const GPArray<GPOrder>& orders) {
    Line(header);
    const std::vector<std::wstring> names = NamesOf(tree);
    // An exit tree counts only if the same side has an order of type kExitAtMarket. Without one
    // the result is None, even when the tree contains indicators. Entry trees skip this test, so
    // the orders passed with them have no effect.
    if (names.empty() || (exit && FindOrderOfType(kExitAtMarket, orders) < 0))
      Line(kIndent + L"None");
    else
      AppendNamesEightPerLine(names, lines_);
    Spacer();
  }

  void IndicatorsUsed() {
    Line(L"\\bIndicators Used");
    if (!dnn_) {
      const std::int32_t side = c_.MarketSides;
      // Side 2 sets both flags, so a two-sided strategy lists its long and short entries first and
      // then both exits.
      const bool longs = side == 0 || side == 2;
      const bool shorts = side == 1 || side == 2;
      if (longs) Tree(L"\\nLong Entry Condition:", g_.LongEntryTree, false, g_.LongOrders);
      if (shorts) Tree(L"\\nShort Entry Condition:", g_.ShortEntryTree, false, g_.ShortOrders);
      if (longs) Tree(L"\\nLong Exit Condition:", g_.LongExitTree, true, g_.LongOrders);
      if (shorts) Tree(L"\\nShort Exit Condition:", g_.ShortExitTree, true, g_.ShortOrders);
    }
    // A network or network indicator counts as used only when the build settings and the code
    // settings both include it.
    const bool bothDnn = b_.IncludeDNN != 0 && c_.IncludeDNN != 0;
    const bool bothIndicator = b_.UseNNIndicator != 0 && c_.UseNNIndicator != 0;
    if (!(dnn_ || bothDnn || bothIndicator)) return;
    // The condition groups as (dnn_ or IncludeDNN), then the choice. Where a strategy has both a
    // network and a network indicator, the network's inputs are therefore the ones listed, and the
    // title below is chosen by the same tests.
    const RuleTreeSet& trees = dnn_ || c_.IncludeDNN != 0 ? g_.NeuralNet.inputTrees : g_.NNInputTrees;
    // One list serves all input trees. Each name is kept at its first appearance, so trees using
    // A, B and then B, C give A, B, C. The search is linear, which suits lists this short.
    std::vector<std::wstring> merged;
    for (std::int32_t i = 0; i < trees.count; ++i)
      for (const std::wstring& name : NamesOf(trees[i]))
        if (std::find(merged.begin(), merged.end(), name) == merged.end()) merged.push_back(name);
    Line(dnn_                    ? L"\\nDNN Inputs:"
         : c_.IncludeDNN != 0    ? L"\\nDeep Neural Network (DNN) Inputs:"
                                 : L"\\nNeural Network Indicator Inputs:");
    if (merged.empty())
      Line(kIndent + L"None");
    else
      AppendNamesEightPerLine(merged, lines_);
    Spacer();
  }

  // Describes the network the strategy carries, whereas NetworkSettings near the end of the report
  // gives what the build was asked for.
  void NetworkParameters() {
    if (!(dnn_ || (b_.IncludeDNN != 0 && c_.IncludeDNN != 0))) return;
    const PRNeuralNet& net = g_.NeuralNet;
    const std::int64_t weights = net.ExpectedWeightCount();
    Line(L"\\bDNN Parameters");
    Line(kIndent + FormatW(L"\\nNumber of network inputs: %d", net.GetNumInputs()));
    Line(kIndent + FormatW(L"Number of hidden layers: %d", net.GetNumLayers()));
    Line(kIndent + FormatW(L"Number of nodes per layer: %d", net.GetNodesPerLayer()));
    // A negative count is shown as 0. The cast is needed because %d reads an int and the count is
    // a 64-bit value.
    Line(kIndent + FormatW(L"Total number of weights: %d", static_cast<int>(weights < 0 ? 0 : weights)));
    Line(kIndent + FormatW(L"Prediction (bars ahead): %d", net.horizon));
    Line(kIndent + FormatW(L"Look-back length for scaling inputs: %d", net.lookBack));
    Line(kIndent + L"File for weights: " + WeightsFilePath(net));
    Spacer();
  }

  // In each order list element 0 is the entry order and the elements from 1 on are exits. A count
  // of 1 thus means an entry without exits, which is why the exit part tests for more than 1.
  void Orders() {
    if (dnn_) return;
    const std::int32_t side = c_.MarketSides;
    const GPArray<GPOrder>& longs = g_.LongOrders;
    const GPArray<GPOrder>& shorts = g_.ShortOrders;
    Line(L"\\bEntry Orders");
    if (longs.count >= 1 && side != 1) {
      Line(L"\\n" + kIndent + L"Long Entry: " + longs[0].GetTypeName());
      Spacer();
    }
    if (shorts.count >= 1 && side != 0) {
      Line(L"\\n" + kIndent + L"Short Entry: " + shorts[0].GetTypeName());
      Spacer();
    }
    if (longs.count < 1 && shorts.count < 1) {
      Line(L"\\n" + kIndent + L"None");
      Spacer();
    }
    Line(L"\\bExit Orders");
    // The label opens the first line and wrapped lines carry only the indent. Both calls are
    // guarded by a count above 1, so there is at least one name to print.
    auto exits = [this](const wchar_t* label, const GPArray<GPOrder>& orders) {
      std::vector<std::wstring> names;
      for (std::int32_t i = 1; i < orders.count; ++i) names.push_back(orders[i].GetTypeName());
      AppendNamesSixPerLine(L"\\n" + kIndent + label, names, lines_);
      Spacer();
    };
    if (longs.count > 1 && side != 1) exits(L"Long Exit: ", longs);
    if (shorts.count > 1 && side != 0) exits(L"Short Exit: ", shorts);
    if (longs.count <= 1 && shorts.count <= 1) {
      Line(L"\\n" + kIndent + L"None");
      Spacer();
    }
  }

  // Used twice with different settings: PositionSizing passes those of the strategy's code and
  // EvaluationOptions those of the build. The flag only decides whether the method row begins with
  // the \n marker.
  void SizingLines(const GPSettings& s, bool breakBeforeMethod) {
    Line(kIndent + L"\\nStarting Equity: " + Money(s.StartingEquity));
    Line(kIndent + (breakBeforeMethod ? L"\\n" : L"") + L"Position Sizing Method: " +
         PositionSizingMethodName(s.SizingMethod));
    Line(kIndent + L"Position Sizing Parameter Value: " + FormatPositionSizingParam(s.SizingMethod, s.GetSizingParameter()));
    // The increment has a meaning only while rounding is on, so the row is left out otherwise.
    if (s.RoundSize != 0) Line(kIndent + L"Round position size to the nearest " + Shares(s.SizeIncrement) + L" shares");
    Line(kIndent + L"Minimum Number of Shares Strategy will Trade: " + Shares(s.MinSize));
    Line(kIndent + L"Maximum Number of Shares Strategy is Allowed to Trade: " + Shares(s.MaxSize));
  }

  void PositionSizing() {
    Line(L"\\bPosition Sizing");
    SizingLines(c_, true);
    Spacer();
  }

  // Lists what this strategy does, so it reads mainly the code settings and values stored in the
  // genome. StrategyOptions prints many of the same features from the build settings, and the two
  // can differ.
  void OtherFeatures() {
    Line(L"\\bOther Strategy Features");
    if (!dnn_) {
      if (c_.LimitEntriesPerDay != 0)
        Line(kIndent + FormatW(L"\\nNumber of entries per day limited to %d", c_.MaxEntriesPerDay));
      if (c_.EntryWindow != 0)
        Line(kIndent + L"\\nTrades enter between " + ClockTime(c_.EntryStartTime) + L" and " + ClockTime(c_.EntryEndTime));
      // The exit time needs the flag in both sets of settings, but the time and day printed come
      // from the code settings.
      if (b_.ExitAtTime != 0 && c_.ExitAtTime != 0)
        Line(kIndent + L"\\nTrades exit after " + ClockTime(c_.ExitTime) + L" on " + DayText(c_.ExitDay));
      if (c_.WaitForExit != 0) Line(kIndent + L"\\nNo new entries until prior trade exits");
      // The genome itself is asked whether it uses a protective stop; the build option of the same
      // wording is printed in StrategyOptions.
      if (g_.UsesProtectiveStop() != 0) Line(kIndent + L"\\nMoney management (protective) stops applied on bar of entry");
      if (b_.UseNNIndicator != 0 && c_.UseNNIndicator != 0) {
        Line(kIndent + L"\\nNeural network indicator included");
        Line(kDoubleIndent + FormatW(L"\\nNumber of network inputs: %d", g_.GetNumNNInputs()));
        Line(kDoubleIndent + FormatW(L"\\nNumber of nodes in hidden layer: %d", g_.HiddenNodes));
        Line(kDoubleIndent + FormatW(L"\\nLook-back length for scaling inputs: %d", g_.InputLookback));
      }
    }
    // The chosen bar size is stored in the genome and is printed only if the build tried several
    // sizes. It stands outside the test above, so it applies to a network strategy as well.
    if (b_.TryBarSizes != 0) Line(kIndent + FormatW(L"\\nOptimal intraday bar size (minutes): %d", g_.OptimalBarSize));
    if (!dnn_) {
      if (c_.PriceBandLimits != 0)
        Line(kIndent + L"\\nPlace limit order only when order price is within market's price band");
      Line(kIndent + (c_.WellFormedEntries != 0 ? L"\\nPlace stop and limit entry orders only if well-formed"
                                                 : L"\\nPlace stop and limit entry orders even if market is beyond "
                                                   L"order price"));
    }
    Line(kIndent + L"\\nCode Format: " + CodeTypeName(c_.CodeType));
    Spacer();
  }

  void BuildMarkets() {
    const GPMarkets& markets = g_.BuildMarkets;
    const std::int32_t n = markets.GetNumMarkets();
    Line(n > 1 ? L"\\bMarkets" : L"\\bMarket");
    for (std::int32_t i = 0; i < n; ++i) {
      MarketBlock(markets.GetMarket(i), i + 1, n);
      // With a single market the segment rows follow directly as part of its block; with several,
      // a gap closes each block and the segments stand apart.
      if (n > 1) Spacer();
    }
    struct Segment {
      const wchar_t* label;
      double fraction;
      std::int32_t bars;
    };
    // The position in this table is also the segment number passed to GetSegmentDates below, so
    // the rows can't be reordered on their own.
    const Segment segments[] = {{L"\\nTraining Segment: ", b_.TrainFraction, b_.TrainBars},
                                {L"\\nTest Segment: ", b_.TestFraction, b_.TestBars},
                                {L"\\nValidation Segment: ", b_.ValidateFraction, b_.ValidateBars}};
    for (std::int32_t s = 0; s < 3; ++s) {
      platform::DateTime start, end;
      // Fills in start and end for segment s, using the build settings to split the range.
      markets.GetSegmentDates(start, end, s, b_);
      const Segment& seg = segments[s];
      // Fractions are stored from 0 to 1 and shown as percentages: 0.6 with 1200 bars gives "
      // (60.00% of range, 1200 bars)". The bar count is dropped when it is below 1 or the fraction
      // isn't positive.
      const std::wstring suffix = seg.fraction > 0 && seg.bars >= 1
                                      ? FormatW(L" (%0.2lf%% of range, %d bars)", seg.fraction * 100.0, seg.bars)
                                      : FormatW(L" (%0.2lf%% of range)", seg.fraction * 100.0);
      Line(kIndent + seg.label + RangeDate(start) + L" to " + RangeDate(end) + suffix);
    }
    Spacer();
  }

  void EvaluationOptions() {
    Line(L"\\bEvaluation Options");
    SizingLines(b_, false);
    // EvolveParamOnly only refines EvolveSizing. With EvolveSizing off it is ignored and the last
    // text is printed.
    if (b_.EvolveSizing != 0 && b_.EvolveParamOnly != 0)
      Line(kIndent + L"Evolve only the position sizing parameter value when building");
    else if (b_.EvolveSizing != 0)
      Line(kIndent + L"Evolve both the position sizing method and the parameter value when building");
    else
      Line(kIndent + L"When building, use the position sizing settings as selected; don't evolve position sizing");
    if (!dnn_)
      Line(kIndent + (b_.FillBeyondLimit != 0 ? L"Fill limit order only when price is exceeded"
                                              : L"Fill limit order when price is touched"));
    if (b_.UseBidAsk != 0) Line(kIndent + L"Use bid/ask spread to determine fills");
    if (!dnn_) {
      if (b_.FillNoBetter != 0) Line(kIndent + L"Fill limit order no better than limit price");
      if (b_.PriceBandLimits != 0) Line(kIndent + L"Place limit order only when order price is within market's price band");
      Line(kIndent + (b_.WellFormedEntries != 0 ? L"Place stop and limit entry orders only if well-formed"
                                                 : L"Place stop and limit entry orders even if market is beyond order "
                                                   L"price"));
    }
    Line(kIndent + L"Code Format: " + CodeTypeName(b_.CodeType));
    Spacer();
  }

  void BuildSet() {
    // Turns a set of flags into names. The position of a flag is the indicator's index, so the
    // list comes out in index order, custom indicators last.
    auto indicators = [this](const GPArrayF<std::int32_t>& set) {
      std::vector<std::wstring> names;
      for (std::int32_t i = 0; i < set.count; ++i)
        if (set[i] != 0) names.push_back(IndicatorOfBuildSet(b_, i));
      return names;
    };
    // The same for order types, where the position is the type number that ParameterRanges also
    // looks up through InSet.
    auto orders = [](const GPArrayF<std::int32_t>& set) {
      std::vector<std::wstring> names;
      for (std::int32_t i = 0; i < set.count; ++i)
        if (set[i] != 0) names.push_back(OrderTypeName(i));
      return names;
    };
    Line(L"\\bBuild Set");
    Line(L"\\nIndicators Considered:");
    NamesOrNone(indicators(b_.BuildSetInd));
    Spacer();
    Line(L"\\nIndicators Included:");
    NamesOrNone(indicators(b_.MustUseInd));
    Spacer();
    const GPMarkets& m = g_.BuildMarkets;
    // Whether ideal trades were used is recorded with the build markets, not in the settings. The
    // limits below come from the settings, and the trade counts again from the markets.
    if (m.idealTradesUsed != 0 && !dnn_) {
      const bool atr = b_.IdealAdaptive != 0;
      static constexpr const wchar_t* kIdealSides[] = {L"Long Only", L"Short Only", L"Long/Short"};
      Line(L"\\nIdeal Trades:");
      Line(kIndent + L"Type of Ideal Trades: " + (atr ? L"ATR-Based PL and MAE" : L"Fixed Size PL and MAE"));
      // The index is checked before the table is read, so an unknown side leaves the value blank.
      Line(kIndent + L"Market Sides: " + (b_.IdealSides >= 0 && b_.IdealSides < 3 ? kIdealSides[b_.IdealSides] : L""));
      // The two modes keep their limits in separate fields and units: multiples of ATR here, and
      // price amounts per share in the other branch. Printing the wrong pair would show limits the
      // build didn't use.
      if (atr) {
        Line(kIndent + L"Min Profit/Loss (PL, multiple of ATR): " + Multiple(b_.IdealMinProfitATR));
        Line(kIndent + L"Max Allowable Maximum Adverse Excursion (MAE, multiple of ATR): " + Multiple(b_.IdealMaxMAEATR));
        Line(kIndent + FormatW(L"Averaging Length for ATR (bars): %d", b_.IdealATRLength));
      } else {
        Line(kIndent + L"Min Profit/Loss (PL, per share): " + PriceAmount(b_.IdealMinProfit));
        Line(kIndent + L"Max Allowable Maximum Adverse Excursion (MAE, per share): " + PriceAmount(b_.IdealMaxMAE));
      }
      Line(kIndent + FormatW(L"Number of Ideal Trades, Training Segment: %d", m.idealTradesTraining));
      Line(kIndent + FormatW(L"Number of Ideal Trades, Test Segment: %d", m.idealTradesTest));
      Line(kIndent + FormatW(L"Number of Ideal Trades, Validation Segment: %d", m.idealTradesValidation));
      Line(kIndent + FormatW(L"Total Number of Ideal Trades: %d", m.idealTradesTotal));
      Spacer();
    }
    if (!dnn_) {
      Line(L"Order Types Considered:");
      NamesOrNone(orders(b_.BuildSetOrd));
      Spacer();
      Line(L"Order Types Included:");
      NamesOrNone(orders(b_.MustUseOrd));
      Spacer();
    }
  }

  void StrategyOptions() {
    Line(L"\\bStrategy Options");
    // A network strategy is reported as trading both sides whatever the stored side says.
    Line(kIndent + L"\\nMarket Sides: " + (dnn_ ? std::wstring(L"Long and short trades") : SidesText(b_.MarketSides)));
    if (!dnn_) {
      if (b_.LongShortSymmetry != 0) Line(kIndent + L"Long and short sides are logical opposites (long/short symmetry)");
      if (b_.LimitEntriesPerDay != 0) Line(kIndent + FormatW(L"Number of entries per day limited to %d", b_.MaxEntriesPerDay));
      if (b_.EntryWindow != 0)
        Line(kIndent + L"Trades enter between " + ClockTime(b_.EntryStartTime) + L" and " + ClockTime(b_.EntryEndTime));
      if (b_.ExitAtTime != 0) Line(kIndent + L"Trades exit after " + ClockTime(b_.ExitTime));
    }
    // This row is printed for a network strategy even if the flag is off, unlike the stop row
    // after it, which is never printed for one.
    if (b_.WaitForExit != 0 || dnn_) Line(kIndent + L"No new entries until prior trade exits");
    if (b_.StopsOnEntryBar != 0 && !dnn_) Line(kIndent + L"Money management (protective) stops applied on bar of entry");
    if (b_.NestedIndicators != 0) Line(kIndent + L"Nested indicators allowed");
    if (b_.UseNNIndicator != 0 && !dnn_) {
      Line(kIndent + L"\\nNeural network indicator included:");
      Line(kDoubleIndent + FormatW(L"\\nInitial number of network inputs: %d", b_.NNInputs));
      Line(kDoubleIndent + FormatW(L"\\nMaximum number of nodes in hidden layer: %d", b_.NNHiddenNodes));
      Line(kDoubleIndent + FormatW(L"\\nLook-back length for scaling inputs: %d", b_.NNScalingLookback));
    }
    // These are the sizes the build was told to try; the one it settled on is in OtherFeatures.
    if (b_.TryBarSizes != 0)
      Line(kIndent + FormatW(L"\\nTry bar sizes for intraday data between %d and %d mintues in increments of %d minutes",
                             b_.BarSizeFrom, b_.BarSizeTo, b_.BarSizeStep));
    Spacer();
  }

  // Shows the limits within which the build picked parameter values. A stop, target or exit-after
  // range appears only if an order type that uses it is in the build set, so the report doesn't
  // list limits that had no effect.
  void ParameterRanges() {
    auto range = [](const std::wstring& low, const std::wstring& high) { return low + L" to " + high; };
    const GPArrayF<std::int32_t>& set = b_.BuildSetOrd;
    Line(L"\\bParameter Ranges");
    if (!dnn_) {
      if (InSet(set, 6))
        Line(L"\\n" + kIndent + L"Fixed Stop Size: " + range(PriceAmount(b_.StopSizeMin), PriceAmount(b_.StopSizeMax)));
      if (InSet(set, kExitAtTargetMoney))
        Line(L"\\n" + kIndent + L"Fixed Target Size: " + range(PriceAmount(b_.TargetSizeMin), PriceAmount(b_.TargetSizeMax)));
      if (InSet(set, 7))
        Line(L"\\n" + kIndent + L"Percentage Stop Size: " + range(Percent(b_.StopPctMin), Percent(b_.StopPctMax)));
      if (InSet(set, kExitAtTargetPercent))
        Line(L"\\n" + kIndent + L"Percentage Target Size: " + range(Percent(b_.TargetPctMin), Percent(b_.TargetPctMax)));
      Line(L"\\n" + kIndent + L"Price Difference Multiple, Entries: " +
           range(Multiple(b_.EntryDiffMin), Multiple(b_.EntryDiffMax)));
      Line(kIndent + L"Price Difference Multiple, Exits: " + range(Multiple(b_.ExitDiffMin), Multiple(b_.ExitDiffMax)));
    }
    Line(L"\\n" + kIndent + L"Lookback Length, Indicators: " + range(Whole(b_.IndLookbackMin), Whole(b_.IndLookbackMax)));
    Line(kIndent + L"Lookback Length, Price Patterns: " +
         range(Whole(b_.PatternLookbackMin), Whole(b_.PatternLookbackMax)));
    // Three order types share one range of bars, so any of them brings up the row, and it is
    // printed once.
    if (InSet(set, 5) || InSet(set, kExitAfterBarsProfit) || InSet(set, kExitAfterBarsLoss))
      Line(kIndent + L"Exit-After Number of Bars: " + range(Whole(b_.ExitBarsMin), Whole(b_.ExitBarsMax)));
    // The shift range is hidden when the probability is 0, but the probability row after it is
    // always written, so a reader can see that shifting was off.
    if (b_.IndShiftProb > 0) Line(kIndent + L"Indicator Shift: " + range(Whole(b_.IndShiftMin), Whole(b_.IndShiftMax)));
    Line(kIndent + L"Probability of Applying Indicator Shift: " + Percent(b_.IndShiftProb));
    Spacer();
  }

  void ObjectivesAndConditions() {
    if (!dnn_) {
      Line(L"\\bBuild Objectives and Conditions");
      for (std::int32_t i = 0; i < b_.Objectives.count; ++i) Line(L"\\n" + kIndent + ObjectiveText(b_.Objectives[i]));
      for (std::int32_t i = 0; i < b_.BuildConds.count; ++i) Line(L"\\n" + kIndent + ConditionText(b_.BuildConds[i]));
      // None needs both lists to be empty; a build with conditions but no objectives just shows
      // the conditions.
      if (b_.Objectives.count == 0 && b_.BuildConds.count == 0) Line(kIndent + L"\\nNone");
      Spacer();
    }
    // This part is written for network strategies too, which skip the objectives above.
    Line(L"\\bConditions for Selecting Top Strategies");
    for (std::int32_t i = 0; i < b_.TopConds.count; ++i) Line(L"\\n" + kIndent + ConditionText(b_.TopConds[i]));
    if (b_.TopConds.count == 0) Line(kIndent + L"\\nNone");
    Spacer();
  }

  void MonteCarlo() {
    // The main switch isn't enough: at least one of the three kinds of randomizing must be on as
    // well, or the section is left out.
    if (b_.StressTest == 0 || !(b_.RandomizePrices || b_.RandomizeInputs || b_.RandomizeStartBar)) return;
    Line(L"\\bMonte Carlo Stress Testing");
    Line(L"\\n" + kIndent + L"Number of Monte Carlo Iterations: " + Whole(b_.MCIterations));
    Line(kIndent + L"Confidence Level: " + Percent(b_.ConfidenceLevel));
    if (b_.RandomizePrices != 0) {
      Line(kIndent + L"Randomize Prices:");
      Line(kDoubleIndent + L"Probability of Price Change: " + Percent(b_.PriceChangeProb));
      Line(kDoubleIndent + L"Maximum Price Change (% of ATR): " + Percent(b_.MaxPriceChangePct));
    }
    if (b_.RandomizeInputs != 0) {
      Line(kIndent + L"Randomize Strategy Inputs:");
      Line(kDoubleIndent + L"Probability of Input Change: " + Percent(b_.InputChangeProb));
      Line(kDoubleIndent + L"Maximum Input Change (% of Range): " + Percent(b_.MaxInputChangePct));
    }
    if (b_.RandomizeStartBar != 0) {
      Line(kIndent + L"Randomize Starting Bar:");
      Line(kDoubleIndent + L"Maximum Change in Starting Bar: " + Whole(b_.MaxStartBarChange));
    }
    Spacer();
  }

  void LockOptions() {
    if (!AnyLockOption(b_) || dnn_) return;
    Line(L"\\bLock Options");
    // Pairs each flag with its text, and the table's order is the order of the rows. Keep it in
    // step with AnyLockOption, which lets the section through.
    const std::pair<std::int32_t, const wchar_t*> locks[] = {
        {b_.LockLongEntryConds, L"Lock long entry conditions"}, {b_.LockShortEntryConds, L"Lock short entry conditions"},
        {b_.LockNNIndicator, L"Lock neural network indicator"}, {b_.LockLongExitConds, L"Lock long exit conditions"},
        {b_.LockShortExitConds, L"Lock short exit conditions"}, {b_.LockLongEntryOrders, L"Lock long entry orders"},
        {b_.LockShortEntryOrders, L"Lock short entry orders"},  {b_.LockLongExitOrders, L"Lock long exit orders"},
        {b_.LockShortExitOrders, L"Lock short exit orders"}};
    for (const auto& [on, text] : locks)
      if (on != 0) Line(L"\\n" + kIndent + text);
    Spacer();
  }

  void GPSettingsSection() {
    Line(L"\\bGP Settings");
    Line(kIndent + L"\\nPopulation Size: " + Whole(b_.PopSize));
    Line(kIndent + L"\\Subpopulations: " + Whole(b_.NumSubpops));
    Line(kIndent + L"\\Mix subpopulations every " + Whole(b_.MixSubpopsEvery) + L" generations");
    Line(kIndent + (b_.ResetOnBuild != 0 ? L"Reset population when building"
                                         : L"Start with existing population when building"));
    Line(kIndent + L"Save " + Whole(b_.NumTopStrats) + L" best strategies from population");
    Line(kIndent + L"Crossover Percentage: " + Percent(b_.CrossoverPct));
    Line(kIndent + L"Mutation Percentage: " + Percent(b_.MutationPct));
    Line(kIndent + L"Tree Depth: " + Whole(b_.TreeDepth));
    Line(kIndent + L"Tournament Size: " + Whole(b_.TournSize));
    // Both restart rules below are judged at the end of the same generation, so its text is made
    // once.
    const std::wstring g = Whole(b_.RuleGeneration);
    if (b_.RestartOnDecline != 0)
      Line(kIndent + L"At end of generation " + g + L", start over if " + Whole(b_.RestartMAPeriod) +
           L" period moving average of fitness on test segment is less than it was " + Whole(b_.RestartDeclineGens) +
           L" generations ago.");
    // The wording follows the metric's direction. With direction 1 the build starts over when the
    // average is less than the threshold, with any other when it is greater. The threshold is
    // formatted as that metric, so it carries the metric's own kind of number.
    if (b_.RestartOnMetric != 0)
      Line(kIndent + L"At end of generation " + g + L", start over if average " + MetricName(b_.RestartMetric) +
           L" on test segment of top " + Whole(b_.RestartTopN) + L" strategies" +
           (MetricDirection(b_.RestartMetric) == 1 ? L" is less than " : L" is greater than ") +
           FormatMetricValue(b_.RestartMetric, b_.RestartThreshold, 0));
    Line(kIndent + L"Minimum Generations: " + Whole(b_.MinGens));
    Line(kIndent + L"Maximum Generations: " + Whole(b_.MaxGens));
    if (b_.StopOnDecline != 0)
      Line(kIndent + L"Stop when moving average of fitness on test segment is less than it was " +
           Whole(b_.StopDeclineGens) + L" generations ago.");
    if (b_.StopBelowMA != 0) Line(kIndent + L"Stop when fitness on test segment is below its moving average.");
    // Both stopping rules use the same moving average, so its length is given if either is on and
    // left out if neither is.
    if (b_.StopOnDecline != 0 || b_.StopBelowMA != 0)
      Line(kIndent + L"Length of moving average of fitness on test segment: " + Whole(b_.StopMALength) + L" generations");
    Spacer();
  }

  // Called with the build settings for the original training and with the code settings for the
  // latest change of weights, so one report can show two different algorithms.
  void TrainingAlgorithm(const GPSettings& s) {
    if (s.DNNUseAdam != 0) {
      Line(kIndent + L"Adam (Stochastic Gradient Descent (SGD) with backpropagation)");
      Line(kIndent + FormatW(L"Number of epochs: %d", s.DNNEpochs));
      // Leaves before the genetic settings, which play no part in training with Adam.
      return;
    }
    Line(kIndent + L"Neuroevolutionary (genetic optimization)");
    Line(kIndent + L"\\nPopulation Size: " + Whole(s.DNNGAPopSize));
    Line(kIndent + L"Generations: " + Whole(s.DNNGAGens));
    Line(kIndent + L"Crossover Percentage: " + Percent(s.DNNGACrossoverPct));
    Line(kIndent + L"Mutation Percentage: " + Percent(s.DNNGAMutationPct));
  }

  // Covers two cases. A network strategy gets the full list of sizes, goals and algorithms, while
  // a rule-based one that includes a network shows only the selected file and the prediction
  // threshold.
  void NetworkSettings() {
    if (!dnn_ && b_.IncludeDNN == 0) return;
    Line(dnn_ ? L"\\bDNN Build Settings" : L"\\bDNN Settings");
    if (dnn_) {
      Line(kIndent + FormatW(L"\\nInitial number of network inputs: %d", b_.DNNInputs));
      Line(kIndent + FormatW(L"Number of layers: %d", b_.DNNHiddenLayers));
      Line(kIndent + FormatW(L"Number of nodes per layer: %d", b_.DNNNodesPerLayer));
      Line(kIndent + FormatW(L"Prediction (bars ahead): %d", b_.DNNBarsAhead));
      Line(kIndent + FormatW(L"Batch size for training: %d", b_.DNNBatchSize));
      Line(kIndent + FormatW(L"Look-back length for scaling inputs: %d", b_.DNNScalingLookback));
      Line(kIndent + L"Base file name for weights: " + Escaped(b_.DNNWeightsFile));
      Spacer();
      Line(L"Training Objectives and Goals:");
      for (std::int32_t i = 0; i < b_.DNNOptSettings.count; ++i)
        if (b_.DNNOptSettings[i].Use != 0) Line(kIndent + DescribePROptSetting(b_.DNNOptSettings[i]));
      Spacer();
      Line(L"Training Algorithm, Original Build:");
      TrainingAlgorithm(b_);
      Spacer();
      Line(L"Training Algorithm, Most Recent Weight Modification:");
      TrainingAlgorithm(c_);
      Spacer();
    } else {
      Line(kIndent + L"\\nDNN selected for strategies: " + Escaped(b_.DNNSelectedFile));
    }
    // Common to both cases. The indent is left out for a network strategy, where the row follows a
    // gap instead of an indented row.
    Line((dnn_ ? std::wstring() : kIndent) +
         FormatW(L"\\nMinimum price change prediction for trading (points): %.4lf", b_.DNNMinPredChange));
    Spacer();
  }

  GPGenome& g_;
  // The settings the build was started with.
  const GPSettings& b_;
  // The settings of the strategy's own code, which can differ from those of the build.
  const GPSettings& c_;
  const bool dnn_;
  // May be null, in which case Summary leaves out the population rows.
  const GPPopulation* main_;
  const std::wstring& path_;
  std::vector<std::wstring>& lines_;
};

}  // namespace

// Breaks before the ninth, seventeenth and later such names: 17 names give lines of 8, 8 and 1. A
// line that is continued ends in a comma and a space. An empty list still adds one line with the
// indent alone, so callers in this report test for that first.
void AppendNamesEightPerLine(const std::vector<std::wstring>& names, std::vector<std::wstring>& lines) {
  std::wstring line = kIndent;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0 && i % 8 == 0) {
      lines.push_back(line);
      line = kIndent;
    }
    line += names[i];
    if (i + 1 < names.size()) line += L", ";
  }
  lines.push_back(line);
}

// The caller supplies the whole beginning of the first line, including any indent or label; later
// lines begin with the plain indent.
void AppendNamesSixPerLine(const std::wstring& start, const std::vector<std::wstring>& names,
                           std::vector<std::wstring>& lines) {
  std::wstring line = start;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t n = i + 1;
    // The count starts from one and the break comes before the name, so the first line holds five
    // names and the following ones up to six: 12 names give 5, 6 and 1. The sixth name opens the
    // second line.
    if (n % 6 == 0) {
      lines.push_back(line);
      line = kIndent;
    }
    line += names[i];
    if (n < names.size()) line += L", ";
  }
  lines.push_back(line);
}

// Adds to the lines already present and doesn't clear them. The population may be null. It takes
// no lock, so the caller must see to it that the strategy and population don't change meanwhile.
void GenerateBuildReportOf(GPGenome& strategy, const GPPopulation* mainPopulation, const std::wstring& projectPath,
                           std::vector<std::wstring>& lines) {
  // Room for a typical report on top of what is there, to save repeated growth; it is not a limit.
  lines.reserve(lines.size() + 225);
  BuildReportWriter(strategy, mainPopulation, projectPath, lines).Write();
}

// Entry point for the strategy selected in a project. If nothing can be copied it returns with the
// lines untouched.
void GenerateBuildReport(const ReportProject& project, std::vector<std::wstring>& lines) {
  // Declared outside the condition so that the lock, when the project has one, lasts until the
  // function returns. It has to cover the writing as well as the copying, because the population
  // is read in place and not copied.
  std::optional<platform::EventLock> lock;
  if (project.resultsLock != nullptr) lock.emplace(*project.resultsLock);
  GPGenome copy;
  if (!project.CopySelected(copy)) return;
  GenerateBuildReportOf(copy, project.buildResults, project.pathName, lines);
}
