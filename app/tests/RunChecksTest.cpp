// The checks before a run: what stops it, what asks, and the status text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/CommandState.h"
#include "app/frame/RunChecks.h"
#include "app/frame/RunCommands.h"
#include "build/EngineEvaluation.h"
#include "build/EngineOperations.h"
#include "data/BarTypes.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "files/CVarkelDoc.h"
#include "platform/UserPrompts.h"

namespace {

// Makes one used market. Daily, weekly and monthly bars are given size 0 in these tests, and the
// default symbol type 0 serves as a price symbol.
MarketData Market(std::int32_t series, std::int32_t barType, double barSize, std::int32_t symbolType = 0) {
  MarketData m;
  m.used = 1;
  m.dataSeries = series;
  m.barType = barType;
  m.barSize = barSize;
  m.symbol.SymbolType = symbolType;
  return m;
}

GPMarkets Markets(const std::vector<MarketData>& list) {
  GPMarkets markets;
  for (const MarketData& m : list) markets.markets.Add(m);
  // Runs after the last Add, so that it sees the complete list.
  markets.UpdateIncluded();
  return markets;
}

// Replaces the message box with a handler that records caption and text, joined by a bar, and
// returns a prepared answer. A test can so read what the user would have been told and decide how
// the user replies, without a window appearing.
class RunChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxHandler([this](std::wstring_view caption, std::wstring_view text, int) {
      asked.push_back(std::wstring(caption) + L"|" + std::wstring(text));
      return answer;
    });
  }
  // The handler captures this fixture, so it must be taken out before the fixture is destroyed.
  void TearDown() override { platform::SetMessageBoxHandler(nullptr); }
  // Grows through a whole test and is not cleared between calls. A size that stays the same after
  // a call means that the call showed no message.
  std::vector<std::wstring> asked;
  // OK is the default reply, so a check that still returns false under it is a firm stop, not a
  // question the user can pass.
  int answer = platform::kIdOk;
  GPSettings settings;
};

TEST_F(RunChecksTest, ABuildNeedsAPrimaryPriceMarket) {
  // Neither market qualifies: the one on series 0 is an equity curve, and the price market is on
  // series 1, not the primary series.
  EXPECT_FALSE(ConfirmBuild(settings, Markets({Market(0, kBarDaily, 0, kSymbolEquityCurve), Market(1, kBarDaily, 0)})));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            L"Build Process|No primary price symbols found. Select at least one symbol on the Build Symbols window.");
  EXPECT_TRUE(ConfirmBuild(settings, Markets({Market(0, kBarDaily, 0)})));
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(RunChecksTest, AmiBrokerWantsTheSecondarySeriesOnALargerTimeframe) {
  // One primary and one secondary series, and whether the pair is accepted.
  struct Case {
    std::int32_t primaryType;
    double primarySize;
    std::int32_t secondaryType;
    double secondarySize;
    bool fits;
  };
  // The bar type decides first and the size matters between intraday bars: 5 with a secondary of 5
  // fits, 10 with 5 does not. A daily secondary fits above any intraday primary listed, and daily
  // above weekly does not.
  for (const Case& c : {Case{kBarDaily, 0, kBarIntraday, 60, false}, Case{kBarIntraday, 5, kBarIntraday, 5, true},
                        Case{kBarIntraday, 10, kBarIntraday, 5, false}, Case{kBarIntraday, 5, kBarDaily, 0, true},
                        Case{kBarWeekly, 0, kBarDaily, 0, false}, Case{kBarMonthly, 0, kBarWeekly, 0, false},
                        Case{kBarDaily, 0, kBarMonthly, 0, true}})
    EXPECT_EQ(AmiBrokerTimeframesFit(Markets({Market(0, c.primaryType, c.primarySize),
                                              Market(1, c.secondaryType, c.secondarySize)})),
              c.fits)
        << c.primaryType << " " << c.primarySize << " " << c.secondaryType << " " << c.secondarySize;

  settings.CodeType = 3;
  // This warning leaves the decision to the user, so Cancel is what stops the build.
  answer = platform::kIdCancel;
  EXPECT_FALSE(ConfirmBuild(settings, Markets({Market(0, kBarDaily, 0), Market(1, kBarIntraday, 60)})));
  ASSERT_EQ(asked.size(), 1u);
  // Searching backwards from position 0 can match at the start alone, so a result of 0 means that
  // the message begins with this text.
  EXPECT_EQ(asked[0].rfind(L"Build Process|WARNING: For AmiBroker, the primary symbol should be on a smaller", 0), 0u);
  settings.CodeType = 0;  // other platforms do not ask
  // The answer is still Cancel, so a true result also shows that no question was asked.
  EXPECT_TRUE(ConfirmBuild(settings, Markets({Market(0, kBarDaily, 0), Market(1, kBarIntraday, 60)})));
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(RunChecksTest, LockOptionsWithResetOnBuildAskAndIncludedNetworksNeedAFile) {
  settings.ResetOnBuild = 1;
  // A single lock option together with the reset is enough to raise the question.
  settings.LockShortExitOrders = 1;
  answer = platform::kIdCancel;
  const GPMarkets markets = Markets({Market(0, kBarDaily, 0)});
  EXPECT_FALSE(ConfirmBuild(settings, markets));
  EXPECT_NE(asked.back().find(L"Lock options are present"), std::wstring::npos);
  // OK now passes the lock question, and the same call goes on to the next check. That is why the
  // last message is examined from here on.
  answer = platform::kIdOk;
  settings.IncludeDNN = 1;
  // Refused although the answer is OK: a missing network file cannot be waved through.
  EXPECT_FALSE(ConfirmBuild(settings, markets));
  EXPECT_EQ(asked.back().rfind(L"Build Process|Please select a deep neural network", 0), 0u);
  settings.DNNSelectedFile = L"net.gpdnn";
  // With the file named, the code type becomes the obstacle, and again OK does not help.
  settings.CodeType = 2;
  EXPECT_FALSE(ConfirmBuild(settings, markets));
  EXPECT_NE(asked.back().find(L"when including a deep neural network"), std::wstring::npos);
}

TEST_F(RunChecksTest, AnEvaluationNeedsPricesOrAnEquityCurve) {
  EXPECT_FALSE(ConfirmEvaluation(settings, Markets({}), false));
  EXPECT_EQ(asked.back(), L"Evaluation Process|No symbols found. Select at least one price symbol or equity curve on "
                          L"the Evaluation Symbols window.");
  // An equity curve alone is enough for an evaluation, whereas a build refuses it as its primary
  // market.
  EXPECT_TRUE(ConfirmEvaluation(settings, Markets({Market(0, kBarDaily, 0, kSymbolEquityCurve)}), false));
}

TEST_F(RunChecksTest, ANetworkBuildSkipsTheLockQuestionAndWarnsOfCodeTypes) {
  const GPMarkets markets = Markets({Market(0, kBarDaily, 0)});
  settings.DNNMode = 1;
  settings.IncludeDNN = 1;  // no network chosen: a network build needs none
  settings.ResetOnBuild = 1;
  settings.LockLongEntryConds = 1;
  // Network mode passes over two checks that would stop an ordinary build with these settings: the
  // lock question and the demand for a selected network file. The empty list shows that neither
  // was raised.
  EXPECT_TRUE(ConfirmBuild(settings, markets));
  EXPECT_TRUE(asked.empty());
  settings.CodeType = 3;
  answer = platform::kIdCancel;
  EXPECT_FALSE(ConfirmBuild(settings, markets));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], L"Build Process|WARNING: Varkel does not currently support AFL (AmiBroker) and MQL4 (MetaTrader "
                      L"4) code types with deep neural networks. You can build DNNs, but the code for the corresponding "
                      L"(default) strategies will be incorrect. Click OK to continue or Cancel.");
}

TEST_F(RunChecksTest, NetworksTrainOnTheBuildMarketsAndRunOnTheEvaluationMarkets) {
  const GPMarkets prices = Markets({Market(0, kBarDaily, 0)});
  const GPMarkets none = Markets({});
  // The build markets come before the evaluation markets in the arguments. Modes 0 and 1 need a
  // price market among the first, mode 2 among the second. Each refusal here has the wrong list
  // filled, which shows that the other one is not accepted in its place.
  EXPECT_FALSE(ConfirmNetworkEvaluation(0, settings, none, prices, true));
  EXPECT_EQ(asked.back(),
            L"DNN Training|No primary price symbols found. Select at least one symbol on the Build Symbols window.");
  EXPECT_FALSE(ConfirmNetworkEvaluation(1, settings, none, prices, true));
  EXPECT_TRUE(ConfirmNetworkEvaluation(1, settings, prices, none, true));
  EXPECT_FALSE(ConfirmNetworkEvaluation(2, settings, prices, none, true));
  EXPECT_EQ(asked.back(),
            L"DNN Evaluation|No primary price symbols found. Select at least one symbol on the Evaluation Symbols "
            L"window.");
  // Three refusals gave three messages; the accepted call between them added none.
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_TRUE(ConfirmNetworkEvaluation(2, settings, none, prices, true));
}

// The run commands on a project whose checks refuse: nothing of their switches stays.
class NetworkRunsTest : public RunChecksTest {
 protected:
  NetworkRunsTest() : ops(std::make_unique<EngineEvaluation>()), runs_(state, ops, nullptr, RunHooks{}) {
    project.OnNewDocument();
    runs_.SetProject(&project);
  }
  // Detaches the project while it still exists, before the members are destroyed.
  ~NetworkRunsTest() override { runs_.SetProject(nullptr); }
  CVarkelDoc project;
  FrameRunState state;
  EngineOperations ops;
  // Declared last, so it is built after the state and operations passed to it and destroyed before
  // them.
  RunCommands runs_;
};

TEST_F(NetworkRunsTest, ARefusedNetworkBuildPutsTheOptionsBack) {
  // The two switches start with different values, so putting one fixed value into both would not
  // pass as a restore.
  project.settings.UseNNIndicator = 1;
  project.settings.IncludeDNN = 0;
  EXPECT_FALSE(runs_.NetworkBuild(0));
  EXPECT_EQ(asked.back(),
            L"Build Process|No primary price symbols found. Select at least one symbol on the Build Symbols window.");
  EXPECT_EQ(project.settings.UseNNIndicator, 1);
  EXPECT_EQ(project.settings.IncludeDNN, 0);
  EXPECT_EQ(project.settings.DNNMode, 0);
  // A refusal must leave the running flag at 0, or the frame would take a build to be in progress.
  EXPECT_EQ(state.buildRunning.load(), 0);
}

TEST_F(NetworkRunsTest, ARefusedNetworkRunPutsTheRunModeBack) {
  GPGenome network;
  // The build results need a network in them, so that the run gets as far as the market check.
  network.IsDNN = 1;
  project.buildResults.AddMember(network);
  // Just the evaluation markets are filled, so modes 0 and 1 are refused for want of build
  // markets.
  project.evalMarkets = Markets({Market(0, kBarDaily, 0)});
  for (std::int32_t mode : {0, 1}) {
    EXPECT_FALSE(runs_.NetworkRun(mode));
    EXPECT_EQ(asked.back(),
              L"DNN Training|No primary price symbols found. Select at least one symbol on the Build Symbols window.");
    // The test never sets the run mode, so 3 is the value of the new document, which must return
    // after each refusal.
    EXPECT_EQ(project.settings.RunMode, 3);
  }
  // The lists are now swapped, so mode 2 is refused for the opposite reason.
  project.evalMarkets = Markets({});
  project.buildMarkets = Markets({Market(0, kBarDaily, 0)});
  EXPECT_FALSE(runs_.NetworkRun(2));
  EXPECT_EQ(asked.back().rfind(L"DNN Evaluation|", 0), 0u);
  EXPECT_EQ(project.settings.RunMode, 3);
  EXPECT_EQ(state.evaluationRunning.load(), 0);
}

TEST(RunStatus, ElapsedTimeAndPause) {
  // The span is given as days, hours, minutes and seconds: 0, 1, 2, 3 reads 01:02:03. When paused,
  // the notice takes the place of the time.
  EXPECT_EQ(ElapsedStatusText(false, platform::DateTimeSpan(0, 1, 2, 3)), L"Total elapsed time: 01:02:03");
  EXPECT_EQ(ElapsedStatusText(true, platform::DateTimeSpan(0, 1, 2, 3)),
            L"Build process paused. Click Pause button again to resume.");
}

}  // namespace
