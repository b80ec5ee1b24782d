// When the main window's strategy-file and editor commands can be used.

#include <gtest/gtest.h>

#include "app/frame/CommandIds.h"
#include "app/frame/CommandState.h"
#include "app/frame/SelectedStrategyView.h"
#include "genome/GPGenome.h"
#include "results/MetricIds.h"
#include "rules/CodeTypeQueries.h"

namespace {

// The base for the other views: a project is open and no strategy is selected.
FrameView OpenProject() {
  FrameView view;
  view.projectOpen = true;
  return view;
}

// Fills in by hand the fields that DescribeSelectedStrategy sets from a genome, so commands can be
// tested without one.
FrameView WithSelected(std::int32_t codeType, std::int32_t trades, bool network) {
  FrameView view = OpenProject();
  view.selectedExists = true;
  view.selectedCodeType = codeType;
  view.selectedTrades = trades;
  view.selectedHasNetwork = network;
  return view;
}

// The length of the trade list and the reported number of trades are set separately, so that a
// test can make them disagree. Reset comes first, so nothing set here is lost to it.
GPGenome WithTrades(std::int32_t listed, double counted) {
  GPGenome strategy;
  CMetric& all = strategy.Results.metrics[ResultAllSegs];
  all.Reset();
  for (std::int32_t i = 0; i < listed; ++i) all.trades.Add(TradeData{});
  all.values[MetricNumTrades] = counted;
  return strategy;
}

}  // namespace

TEST(StrategyCommandState, EditorAndFileCommandsFollowProjectAndRun) {
  const FrameView none;
  FrameRunState idle, building, paused, significance;
  building.buildRunning = 1;
  // A paused build still counts as running, so both flags are set. With paused alone the state
  // would not be the one meant here.
  paused.buildRunning = 1;
  paused.paused = 1;
  significance.significanceRunning = 1;
  // Opening the editor needs no project and is possible even during a build.
  EXPECT_TRUE(IsCommandEnabled(cmd::kOpenEditor, none, building));

  struct Case {
    int command;
    bool withoutProject, idle, building, paused, significance;
  };
  // Editing needs an open project with nothing running. Import and export are also possible while
  // a build is paused, and a significance run blocks all three.
  const Case cases[] = {
      {cmd::kEditStrategy, false, true, false, false, false},
      {cmd::kImportStrategies, false, true, false, true, false},
      {cmd::kExportStrategies, false, true, false, true, false},
  };
  const FrameView open = OpenProject();
  for (const Case& c : cases) {
    EXPECT_EQ(IsCommandEnabled(c.command, none, idle), c.withoutProject) << c.command;
    EXPECT_EQ(IsCommandEnabled(c.command, open, idle), c.idle) << c.command;
    EXPECT_EQ(IsCommandEnabled(c.command, open, building), c.building) << c.command;
    EXPECT_EQ(IsCommandEnabled(c.command, open, paused), c.paused) << c.command;
    EXPECT_EQ(IsCommandEnabled(c.command, open, significance), c.significance) << c.command;
  }
}

TEST(StrategyCommandState, SavesOfTheSelectedStrategyNeedWhatTheyWrite) {
  FrameRunState idle, paused, evaluating;
  paused.buildRunning = 1;
  paused.paused = 1;
  evaluating.evaluationRunning = 1;
  struct Case {
    int command;
    FrameView view;
    bool enabled;
  };
  // Each save looks at a different property: NinjaScript at an NT7 or NT8 code type, MT4 at the
  // MQL4 type, PNR at a trade count above zero, and DNNs at the network. The last row shows that
  // five trades do not make up for a missing network.
  const Case cases[] = {
      {cmd::kSaveNinjaScript, WithSelected(kCodeNT7, 0, false), true},
      {cmd::kSaveNinjaScript, WithSelected(kCodeNT8, 0, false), true},
      {cmd::kSaveNinjaScript, WithSelected(kCodeMQL4, 0, false), false},
      {cmd::kSaveNinjaScript, OpenProject(), false},  // no selected strategy
      {cmd::kSaveMT4, WithSelected(kCodeMQL4, 0, false), true},
      {cmd::kSaveMT4, WithSelected(kCodeNT8, 0, false), false},
      {cmd::kSaveToPNR, WithSelected(0, 1, false), true},
      {cmd::kSaveToPNR, WithSelected(0, 0, false), false},
      {cmd::kSaveDNNs, WithSelected(0, 0, true), true},
      {cmd::kSaveDNNs, WithSelected(0, 5, false), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsCommandEnabled(c.command, c.view, idle), c.enabled) << c.command;
    // A paused build allows them; an evaluation does not.
    EXPECT_EQ(IsCommandEnabled(c.command, c.view, paused), c.enabled) << c.command;
    // Expected for the enabled rows too: a running evaluation overrides what the strategy offers.
    EXPECT_FALSE(IsCommandEnabled(c.command, c.view, evaluating)) << c.command;
  }
}

TEST(StrategyCommandState, TradesToExportAreTheFewerOfCountAndList) {
  // The count is cut to a whole number first and then limited by the list: 2.9 with three listed
  // trades gives 2, and 7 with two listed gives 2. A zero on either side gives 0.
  EXPECT_EQ(ExportableTradeCount(WithTrades(3, 3.0)), 3);
  EXPECT_EQ(ExportableTradeCount(WithTrades(3, 2.9)), 2);  // the count is truncated
  EXPECT_EQ(ExportableTradeCount(WithTrades(2, 7.0)), 2);
  EXPECT_EQ(ExportableTradeCount(WithTrades(4, 0.0)), 0);
  EXPECT_EQ(ExportableTradeCount(WithTrades(0, 5.0)), 0);

  GPGenome network = WithTrades(1, 1.0);
  network.IsDNN = 1;
  network.CodeTextType = kCodeMQL4;
  FrameView view;
  // Fills the view from the genome, here a network with MQL4 code, one listed trade and a count of
  // 1.0, so selectedTrades is 1.
  DescribeSelectedStrategy(network, view);
  EXPECT_TRUE(view.selectedExists);
  EXPECT_TRUE(view.selectedHasNetwork);
  EXPECT_EQ(view.selectedCodeType, kCodeMQL4);
  EXPECT_EQ(view.selectedTrades, 1);
}
