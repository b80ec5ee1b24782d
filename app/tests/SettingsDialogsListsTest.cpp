/*
 * Exercises the models behind several settings dialogs without opening a window. A test loads a
 * model from project data, acts on it as a user would by clicking, typing or stepping, and then
 * applies it as OK does. Until then the edits stay in the model, and applying copies them back and
 * reports a modification. When that report is made differs: the build list marks the project even
 * without a change, while the parameter ranges do so when something differs. The program options
 * also read and write global variables, so their values must be set before loading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/dialogs/BuildListModel.h"
#include "app/dialogs/CloneModel.h"
#include "app/dialogs/ParamRangesModel.h"
#include "app/dialogs/ProgramOptionsModel.h"
#include "app/dialogs/ProjectPropertiesModel.h"
#include "app/dialogs/SettingsWrite.h"
#include "app/shell/AppOptions.h"
#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"

namespace {

// The project data a dialog works on, with a counter for the times it was marked as modified.
struct Project {
  GPSettings settings;
  GPMarkets markets;
  int marks = 0;
  SettingsWrite Write() {
    // The callback keeps a pointer to this object, so the project must outlive the writer and stay
    // where it is.
    return SettingsWrite([this] { ++marks; });
  }
};

// Rows are ordered for display, so tests look them up by name. The result is -1 when no row has
// it.
int RowNamed(const BuildListModel& m, const std::wstring& name) {
  for (std::size_t r = 0; r < m.Rows().size(); ++r)
    if (m.Rows()[r].name == name) return static_cast<int>(r);
  return -1;
}

TEST(BuildList, IndicatorRowsAndCustomNames) {
  Project p;
  for (const auto& [name, series] : {std::pair{L"MyInd(C)", 0}, std::pair{L"Other(H)", 1}}) {
    CustInd ind;
    ind.CodeStatement = name;
    ind.DataSeries = series;
    // The three arrays run in parallel: a custom indicator needs an entry in each, or its consider
    // and include values have no place.
    p.settings.CustInds.Add(ind);
    p.settings.BuildSetInd.Add(0);
    p.settings.MustUseInd.Add(0);
  }
  const BuildListModel m = BuildListModel::Indicators(p.settings);
  // 44 built-in rows and the 2 custom ones, which come last at 44 and 45.
  ASSERT_EQ(m.Rows().size(), 46u);
  // A row's position is not its place in the settings arrays; the index carries that place.
  EXPECT_EQ(m.Rows()[4].index, 31);  // "Adapt Variable MA" stands fifth
  // Series are counted from 0 in the settings and from 1 in the text, so series 0 reads data1.
  EXPECT_EQ(m.Rows()[44].name, L"Custom 1: MyInd(C) of data1");
  EXPECT_EQ(m.Rows()[45].name, L"Custom 2: Other(H) of data2");
  EXPECT_EQ(m.Rows()[45].index, 45);
}

TEST(BuildList, ClicksResetAndOk) {
  Project p;
  p.settings.CodeType = 3;  // AFL: no end-of-day or end-of-week exits
  // Set to 1 beforehand, so that applying can be seen not to write the 0 displayed by an
  // unavailable row over it.
  p.settings.BuildSetOrd[11] = 1;
  p.settings.MustUseOrd[22] = 1;
  BuildListModel m = BuildListModel::OrderTypes(p.settings, p.markets);
  ASSERT_EQ(m.Rows().size(), 22u);
  const int eod = RowNamed(m, L"Exit End-of-Day"), eow = RowNamed(m, L"Exit End-of-Week");
  ASSERT_GE(eod, 0);
  EXPECT_FALSE(m.Rows()[eod].available);
  EXPECT_EQ(m.Rows()[eod].consider, 0);
  // A click on an unavailable row has no effect.
  m.ClickConsider(eod);
  EXPECT_EQ(m.Rows()[eod].consider, 0);

  const int market = RowNamed(m, L"Enter at Market");
  const int before = m.Rows()[market].consider;
  m.ConsiderNone();
  // Including a row also makes it considered, and no longer considering it drops the inclusion.
  // From 0/0 the first click gives 1/1 and the second 0/0, so an included row stays a considered
  // one.
  m.ClickInclude(market);
  EXPECT_EQ(m.Rows()[market].consider, 1);
  EXPECT_EQ(m.Rows()[market].include, 1);
  m.ClickConsider(market);
  EXPECT_EQ(m.Rows()[market].include, 0);
  m.ConsiderNone();
  m.Reset();  // the values of the moment the list was made, not the defaults
  EXPECT_EQ(m.Rows()[market].consider, before);

  SettingsWrite w = p.Write();
  m.Apply(p.settings, w);
  EXPECT_EQ(p.marks, 1);  // marked even without a change
  EXPECT_EQ(p.settings.BuildSetOrd[11], 1);  // unavailable rows keep their values
  EXPECT_EQ(p.settings.MustUseOrd[22], 1);
  (void)eow;
}

TEST(ParamRanges, TypingStepsAndOk) {
  Project p;
  ParamRangesModel m;
  m.Load(p.settings, p.markets);
  EXPECT_FALSE(m.HasMarket());
  EXPECT_EQ(m.Real(ParamRangesModel::kEntryFixed).minText, L"100.00");
  EXPECT_EQ(m.Real(ParamRangesModel::kEntryDiff).minText, L"0.500");

  // The flag picks the end of the range: false is the minimum, true the maximum.
  m.TypeReal(ParamRangesModel::kStopPct, false, L"8");
  m.TypeReal(ParamRangesModel::kStopPct, true, L"5");
  // A maximum typed below the minimum is lifted to it, but the text stays as typed so that the
  // user is not interrupted. The value, 8, is what applying stores.
  EXPECT_EQ(m.Real(ParamRangesModel::kStopPct).max, 8.0);
  EXPECT_EQ(m.Real(ParamRangesModel::kStopPct).maxText, L"5");
  // The probability is held between 0 and 100: 150 becomes 100, and -5 becomes 0.
  m.TypeProbability(L"150");
  EXPECT_EQ(m.Probability(), 100);
  m.TypeProbability(L"-5");
  EXPECT_EQ(m.Probability(), 0);
  m.StepInt(ParamRangesModel::kIndLookback, false, -5);
  // Five steps down stop at 1, the lowest lookback allowed.
  EXPECT_EQ(m.Int(ParamRangesModel::kIndLookback).min, 1);

  // Without a market "Use Defaults" does nothing.
  EXPECT_FALSE(m.UseDefaults(ParamRangesModel::kStop, [](double&, double&) { return true; }));

  SettingsWrite w = p.Write();
  m.Apply(p.settings, p.markets, w);
  EXPECT_EQ(p.settings.StopPctMin, 8.0);
  EXPECT_EQ(p.settings.StopPctMax, 8.0);
  EXPECT_EQ(p.settings.IndShiftProb, 0);
  EXPECT_EQ(p.settings.UserStopRange, 0);  // the money ranges did not change
}

TEST(ParamRanges, DefaultsFromTheMarketComputedOnce) {
  Project p;
  MarketData market;
  market.used = 1;
  p.markets.markets.Add(market);
  // Adding a market is not enough, as the model works on the selected one.
  p.markets.selectedMarket = 0;
  ParamRangesModel m;
  m.Load(p.settings, p.markets);
  ASSERT_TRUE(m.HasMarket());
  int computed = 0;
  // Stands in for the calculation on price data and counts its calls. It fills both ends and
  // returns true for success.
  auto compute = [&](double& min, double& max) {
    ++computed;
    min = 25.0;
    max = 400.0;
    return true;
  };
  EXPECT_TRUE(m.UseDefaults(ParamRangesModel::kStop, compute));
  EXPECT_TRUE(m.UseDefaults(ParamRangesModel::kTarget, compute));
  EXPECT_TRUE(m.UseDefaults(ParamRangesModel::kEntry, compute));
  // The first request keeps its result, and the target and entry ranges reuse 25 to 400 without
  // computing again.
  EXPECT_EQ(computed, 1);
  EXPECT_EQ(m.Real(ParamRangesModel::kTargetFixed).maxText, L"400.00");

  SettingsWrite w = p.Write();
  // Writes to two places: the selected market gets its own ranges and the note that its defaults
  // are set, and the settings get the same ranges with their user flags.
  m.Apply(p.settings, p.markets, w);
  const MarketData& stored = p.markets.markets[0];
  EXPECT_EQ(stored.defaultRangeSet, 1);
  EXPECT_EQ(stored.ownStopRange, 1);
  EXPECT_EQ(stored.stopRangeMax, 400.0);
  EXPECT_EQ(p.settings.StopSizeMin, 25.0);
  EXPECT_EQ(p.settings.UserStopRange, 1);
  EXPECT_EQ(p.settings.UserEntryRange, 1);

  // The next opening shows the market's own ranges, and OK then writes nothing.
  const int marks = p.marks;
  m.Load(p.settings, p.markets);
  m.Apply(p.settings, p.markets, w);
  EXPECT_EQ(p.marks, marks);
}

TEST(ParamRanges, EquityCurveIsNoMarket) {
  Project p;
  MarketData market;
  // This market is selected below, so its symbol type is what disqualifies it.
  market.symbol.SymbolType = kSymbolEquityCurve;
  p.markets.markets.Add(market);
  p.markets.selectedMarket = 0;
  ParamRangesModel m;
  m.Load(p.settings, p.markets);
  EXPECT_FALSE(m.HasMarket());
  // The calculation would succeed, so the refusal comes from the absence of a price market.
  EXPECT_FALSE(m.UseDefaults(ParamRangesModel::kEntry, [](double&, double&) { return true; }));
  SettingsWrite w = p.Write();
  m.Apply(p.settings, p.markets, w);
  EXPECT_EQ(p.marks, 0);
}

TEST(ProgramOptions, ProcessesWaitAndMetrics) {
  AppOptions options;
  MaxProcesses = 4;
  // Held in milliseconds, while the dialog shows seconds: 20000 is loaded as 20.0.
  MaxWaitTime = 20000;
  ProgramOptionsModel m;
  m.Load(options);
  EXPECT_EQ(m.waitSeconds, 20.0);
  // The count is held between 1 and 32767: 0 becomes 1, and 40000 becomes 32767.
  m.TypeProcesses(0);
  EXPECT_EQ(m.processes, 1);
  m.TypeProcesses(40000);
  EXPECT_EQ(m.processes, 32767);
  // The step has the opposite sign to the change: -1 raises the count, which is already at its
  // limit, and 1 lowers it to 32766.
  m.StepProcesses(-1);  // the up arrow
  EXPECT_EQ(m.processes, 32767);
  m.StepProcesses(1);
  EXPECT_EQ(m.processes, 32766);

  m.waitSeconds = 12.5;
  GPArrayF<std::int32_t> project;
  project.Add(7);
  // The return value concerns the metrics alone. The wait is stored regardless: 12.5 seconds
  // become 12500.
  EXPECT_FALSE(m.Apply(options, &project));  // an empty pending list changes nothing
  EXPECT_EQ(MaxWaitTime.load(), 12500);
  EXPECT_EQ(project.GetSize(), 1);

  m.waitSeconds = 0;  // a wait of nothing would time out every worker
  m.pendingMetrics = {3, 4};
  EXPECT_TRUE(m.Apply(options, &project));
  // A wait of 0 is raised to one second.
  EXPECT_EQ(MaxWaitTime.load(), 1000);
  EXPECT_EQ(options.DefaultMetrics, (std::vector<std::int32_t>{3, 4}));
  // The pending metrics replace the project's list. Appending them to the one already there would
  // give 3.
  EXPECT_EQ(project.GetSize(), 2);
  // Puts the shared value back for tests that run later in the same process.
  MaxWaitTime = 20000;
}

TEST(ProjectProperties, FileFactsAndNotes) {
  // The size appears in megabytes with three decimals and again in kilobytes: 524288 bytes are
  // 0.500 and 512.
  EXPECT_EQ(FileSizeText(512 * 1024), L"0.500  (512 KB)");

  // The process id keeps test runs going on at the same time from using one another's file.
  const auto path = std::filesystem::temp_directory_path() / ("varkel-props-" + std::to_string(::getpid()) + ".gpstrat");
  // The stream is a temporary that closes at the end of the statement, so the file is written
  // before its facts are read.
  std::ofstream(path) << "x";
  GPMarkets markets;
  MarketData m;
  m.symbol.FileName = L"/nowhere/ES.txt";
  markets.markets.Add(m);
  markets.markets.Add(m);
  ProjectPropertiesModel props;
  props.Load(path.wstring(), 50100, platform::DateTime::MakeNull(), L"notes", markets, GPArray<std::wstring>());
  EXPECT_EQ(props.caption, L"Properties: " + path.filename().wstring());
  EXPECT_EQ(props.fileVersion, L"5.0.1.0");
  EXPECT_EQ(props.opensWith, L"Quenlor Varkel 5.0.1.0 and later");
  EXPECT_FALSE(props.lastModified.empty());
  // The paths are listed from the market data even though no such file exists. A file used by two
  // markets appears twice, and the line break stands between entries, not after the last.
  EXPECT_EQ(props.symbolFiles, L"/nowhere/ES.txt\r\n/nowhere/ES.txt");
  std::filesystem::remove(path);

  ProjectPropertiesModel unsaved;
  unsaved.Load(L"", 50100, platform::DateTime::MakeNull(), L"n", markets, GPArray<std::wstring>());
  EXPECT_TRUE(unsaved.caption.empty());
  EXPECT_TRUE(unsaved.fileSize.empty());
  std::wstring notes = L"n";
  // Applying unchanged notes returns false, so the project need not be marked as modified.
  EXPECT_FALSE(unsaved.Apply(notes));
  unsaved.notes = L"changed";
  EXPECT_TRUE(unsaved.NotesChanged(notes));
  EXPECT_TRUE(unsaved.Apply(notes));
  EXPECT_EQ(notes, L"changed");
}

TEST(Clone, MutationChoiceAndResult) {
  CloneModel m;
  m.Load(CloneSettings{});
  m.ChooseMutation(1);  // "Parameters plus logic" while "Exact copies" is chosen
  // Choosing a mutation also switches the first choice away from exact copies. Both choices are
  // positions whose second entry clears its flag, so 1 and 1 give exact 0 and paramsOnly 0.
  EXPECT_EQ(m.exactChoice, 1);
  const CloneSettings result = m.Result();
  EXPECT_EQ(result.exact, 0);
  EXPECT_EQ(result.paramsOnly, 0);
  CloneSettings project;
  bool modified = false;
  // Two separate answers: the return value says whether to clone, the flag whether the project's
  // clone settings changed. With no copies requested, the new settings are still kept.
  EXPECT_FALSE(ApplyCloneResult(result, project, modified));  // no copies: nothing cloned
  EXPECT_TRUE(modified);
  EXPECT_EQ(project, result);
}

}  // namespace
