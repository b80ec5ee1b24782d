/*
 * Tests the main window's decisions without a window: the closing sequence, the message list,
 * which commands are enabled, and the pane layout. The closing sequence gets its actions as
 * callbacks, which the fixture replaces with recorders, so a test can compare the exact order of
 * steps. Command states are computed from two plain structs, one for the view and one for the
 * runs, which the tests change field by field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/CloseSequence.h"
#include "app/frame/CommandIds.h"
#include "app/frame/CommandState.h"
#include "ui/model/MessageLines.h"
#include "app/frame/PaneLayout.h"
#include "core/GPArrayErrors.h"
#include "core/SharedGlobals.h"
#include "platform/UserPrompts.h"

namespace {

// Records the close steps in the order they run.
class CloseSequenceTest : public ::testing::Test {
 protected:
  // The handler set by Answer is global and captures this fixture, so it must be removed before
  // the fixture is destroyed.
  void TearDown() override { platform::SetMessageBoxHandler(nullptr); }

  // Builds a full set of steps that only write their names into done. The flags are captured by
  // value because the lambdas outlive this call. The two steps that can refuse, closing the
  // editors and the save question, record their name first, so a refusal shows up in the order
  // too.
  CloseSteps Steps(bool build, bool evaluation, bool projectClosable, bool editorsClosed = true) {
    CloseSteps s;
    s.buildRunning = [build] { return build; };
    s.anyRun = [build, evaluation] { return build || evaluation; };
    auto note = [this](const char* name) { return [this, name] { done.emplace_back(name); }; };
    s.cancelBuild = note("cancelBuild");
    s.cancelEvaluation = note("cancelEvaluation");
    s.waitForRunThreads = note("wait");
    s.closeEditors = [this, editorsClosed] {
      done.emplace_back("editors");
      return editorsClosed;
    };
    s.canCloseProject = [this, projectClosable] {
      done.emplace_back("saveQuestion");
      return projectClosable;
    };
    s.stopTimers = note("stopTimers");
    s.discardMessages = note("discard");
    s.saveSymbolLibrary = note("library");
    s.writeOptions = note("options");
    return s;
  }
  // Answers every message box with the same button and keeps caption, text and style joined by
  // "|", so one string comparison checks the whole question.
  void Answer(int button) {
    platform::SetMessageBoxHandler([this, button](std::wstring_view caption, std::wstring_view text, int style) {
      asked.emplace_back(std::wstring(caption) + L"|" + std::wstring(text) + L"|" + std::to_wstring(style));
      return button;
    });
  }
  std::vector<std::string> done;
  std::vector<std::wstring> asked;
};

// The run is cancelled and its threads have ended before the editors and the project are touched.
// Timers stop only after the save question, the last step that can still refuse, and the library
// and the options are written last.
TEST_F(CloseSequenceTest, ClosingDuringABuildAsksCancelsAndWaitsBeforeAnythingIsFreed) {
  Answer(platform::kIdYes);
  EXPECT_TRUE(RunCloseSequence(Steps(true, false, true)));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], L"Exit|Calculations in progress. Exiting now will cancel. Continue?|" +
                          std::to_wstring(platform::kMbYesNo | platform::kMbUserIcon));
  EXPECT_EQ(done, (std::vector<std::string>{"cancelBuild", "wait", "editors", "saveQuestion", "stopTimers", "discard",
                                            "library", "options"}));
}

TEST_F(CloseSequenceTest, AnEvaluationIsCancelledByItsOwnCommand) {
  Answer(platform::kIdYes);
  EXPECT_TRUE(RunCloseSequence(Steps(false, true, true)));
  EXPECT_EQ(done.front(), "cancelEvaluation");
  EXPECT_EQ(done[1], "wait");
}

// The question about the run comes before the first step, so No leaves done empty: nothing was
// cancelled and nothing needs to be undone.
TEST_F(CloseSequenceTest, NoKeepsTheRunAndTheTimers) {
  Answer(platform::kIdNo);
  EXPECT_FALSE(RunCloseSequence(Steps(true, false, true)));
  EXPECT_TRUE(done.empty());
}

// A refused save question ends the sequence before stopTimers, so the window that stays open keeps
// working.
TEST_F(CloseSequenceTest, CancelAtTheSaveQuestionLeavesTheTimersRunning) {
  Answer(platform::kIdYes);
  EXPECT_FALSE(RunCloseSequence(Steps(false, false, false)));
  EXPECT_TRUE(asked.empty());  // no run: no question about it
  EXPECT_EQ(done, (std::vector<std::string>{"editors", "saveQuestion"}));
}

// The project could be closed here, but the save question is not even asked once an editor
// refuses.
TEST_F(CloseSequenceTest, AnEditorThatDidNotCloseKeepsTheWindowAndItsTimers) {
  Answer(platform::kIdYes);
  EXPECT_FALSE(RunCloseSequence(Steps(false, false, true, false)));
  EXPECT_EQ(done, (std::vector<std::string>{"editors"}));
}

TEST(MessageLines, StampedLinesCopyTextAndScrolling) {
  EXPECT_EQ(FormatMessageLine(L"12/14/26, 9:18:21 AM", L"Build started."), L"[12/14/26, 9:18:21 AM]  Build started.");
  EXPECT_EQ(FormatMessageLine(L"x", L""), L"[x]  ");
  EXPECT_FALSE(MessageTimeStamp().empty());
  // Each line gets its own line end, the last one included, and an empty selection gives empty
  // text.
  EXPECT_EQ(CopyTextOfLines({L"a", L"b", L"c"}), L"a\r\nb\r\nc\r\n");
  EXPECT_EQ(CopyTextOfLines({}), L"");
  // A height of 60 with items of 20 shows 3 lines, so of 10 lines the top one is 10 - 3 = 7. With
  // 3 lines all of them fit and the top stays 0.
  EXPECT_EQ(TopIndexForLastLine(10, 60, 20), 7);
  EXPECT_EQ(TopIndexForLastLine(3, 60, 20), 0);
  EXPECT_EQ(TopIndexForLastLine(4, 60, 20), 1);
  EXPECT_EQ(TopIndexForLastLine(5, 60, 0), 5);  // no item height: nothing counts as visible
}

TEST(CommandState, WhatCanBeUsedWithoutAProjectAndDuringARun) {
  // Both structs keep their defaults here, which stand for no open project and no run.
  FrameView view;
  FrameRunState runs;
  for (int id : {cmd::kPaneMessages, cmd::kPaneSymbols, cmd::kStrategyVarkel, cmd::kResetLayout, cmd::kCopy,
                 cmd::kAbout, cmd::kHelpFinder, cmd::kExit, 596, cmd::kProgramOptions, cmd::kWelcome,
                 cmd::kDNNConvergence, cmd::kBuildProgress, cmd::kTradingOrders})
    EXPECT_TRUE(IsCommandEnabled(id, view, runs)) << id;
  for (int id : {cmd::kBuild, cmd::kEditStrategy, cmd::kSaveProject, cmd::kBuildSymbols, cmd::kDeepNNSettings,
                 cmd::kClone})
    EXPECT_FALSE(IsCommandEnabled(id, view, runs)) << id;

  // Resetting the layout is refused only when a project is open and a build is running. Closing
  // the project in the view enables it again, although the run flag is still set.
  view.projectOpen = true;
  runs.buildRunning = 1;
  EXPECT_FALSE(IsCommandEnabled(cmd::kResetLayout, view, runs));
  view.projectOpen = false;
  EXPECT_TRUE(IsCommandEnabled(cmd::kResetLayout, view, runs));
}

TEST(CommandState, SettingsDialogsAndNetworkRunsFollowTheProjectAndTheRuns) {
  // Enabled with a project: idle, then during a build.
  struct Case {
    int command;
    bool idle, building;
  };
  const Case cases[] = {
      {cmd::kBuildSymbols, true, false},     {cmd::kEvaluationSymbols, true, false},
      {cmd::kBuildMetrics, true, true},      {cmd::kDeepNNSettings, true, true},
      {cmd::kProgramOptions, true, false},   {cmd::kProperties, true, true},
      {cmd::kGPSettings, true, true},        {cmd::kDNNBuild, true, false},
      {cmd::kDNNRetrain, true, false},       {cmd::kDNNEvaluate, true, false},
      {cmd::kClone, true, false},            {cmd::kDNNPause, false, true},
      {cmd::kDNNConvergence, true, true},    {cmd::kWelcome, true, true},
  };
  FrameView view;
  // The view allows as much as possible: position 2 is the last of 3 results and has a network, so
  // a command disabled in the table is disabled by the run state alone.
  view.projectOpen = true;
  view.buildCount = 3;
  view.selectedBuild = 2;
  view.selectedHasNetwork = true;
  for (const Case& c : cases) {
    FrameRunState runs;
    EXPECT_EQ(IsCommandEnabled(c.command, view, runs), c.idle) << c.command;
    runs.buildRunning = 1;
    EXPECT_EQ(IsCommandEnabled(c.command, view, runs), c.building) << c.command;
  }

  FrameRunState idle;
  view.selectedHasNetwork = false;  // a strategy is selected: nothing to retrain
  for (int id : {cmd::kDNNRetrain, cmd::kDNNFineTune, cmd::kDNNEvaluate})
    EXPECT_FALSE(IsCommandEnabled(id, view, idle)) << id;
  // Position 3 equals the count and is therefore past the end, so there is nothing to clone.
  view.selectedBuild = 3;  // beyond Build Results
  EXPECT_FALSE(IsCommandEnabled(cmd::kClone, view, idle));
  // The selection is valid again, which leaves the network list as the only reason why Clone stays
  // disabled.
  view.selectedBuild = 0;
  view.buildIsNetworkList = true;
  EXPECT_FALSE(IsCommandEnabled(cmd::kClone, view, idle));
}

TEST(PaneLayout, NinePanesAndTheDefaultLayout) {
  // The lines below dereference the result of FindPane and index the layout by position, so
  // removing or reordering panes means adapting this test.
  ASSERT_EQ(Panes().size(), 9u);
  EXPECT_EQ(FindPane(cmd::kPaneMessages)->caption, L"Messages");
  EXPECT_EQ(FindPane(cmd::kPaneSymbols)->side, DockSide::Left);
  EXPECT_EQ(FindPane(cmd::kPaneBuildReport)->width, 650);
  // Entry 2 shares a tab group with the build results but does not come to the front; entry 5 is
  // one that does.
  EXPECT_EQ(DefaultLayout()[2].tabOf, cmd::kPaneBuildResults);
  EXPECT_FALSE(DefaultLayout()[2].activate);
  EXPECT_TRUE(DefaultLayout()[5].activate);
  EXPECT_EQ(StrategyVarkelPanes().size(), 7u);
  EXPECT_EQ(HelpTopicOfCategory(L"Position Sizing"), L"Settings_PosSizing.htm");
  EXPECT_EQ(HelpTopicOfCategory(L"Clipboard"), L"menu_edit.htm");
  // A category without a help page of its own gives an empty topic, not a default page.
  EXPECT_EQ(HelpTopicOfCategory(L"Other"), L"");
}

}  // namespace
