// The supervision around a run: the memory watch, the worker time-outs and the
// running time without pauses.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "build/EngineEvaluation.h"
#include "build/EngineOperations.h"
#include "build/WorkerTimers.h"
#include "core/GPArrayErrors.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "files/MemoryWatch.h"
#include "files/NewProject.h"
#include "files/RunController.h"

namespace {

// The watch works on process-wide counters and flags, so they are cleared on both sides of each
// test. A flag left set by one test would keep the next one from seeing a first warning.
class MemoryWatchTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ResetArrayErrorCounts();
    MemoryExceededFlag = 0;
    GlobalStopFlag = 0;
  }
};

// 95 is the highest reading that only moves the gauge; the next test shows that 96 already cancels
// a build.
TEST_F(MemoryWatchTest, GaugeOnlyBelowTheLimit) {
  const MemoryTick tick = MemoryWatchTick(95, WatchedRun::Build);
  EXPECT_EQ(tick.gaugePosition, 95);
  EXPECT_EQ(tick.gaugeTip, L"95% Total Computer Memory Usage");
  EXPECT_FALSE(tick.cancelRun);
  EXPECT_TRUE(tick.messages.empty());
  EXPECT_EQ(MemoryExceededFlag.load(), 0);
}

// The first tick over the limit sets both flags, asks for the cancel and returns the three lines.
// The second reading is higher still, yet it brings no cancel and no text while MemoryExceededFlag
// remains set, so the user is told once and not on every tick.
TEST_F(MemoryWatchTest, ABuildIsCancelledOncePerEpisode) {
  const MemoryTick first = MemoryWatchTick(96, WatchedRun::Build);
  EXPECT_TRUE(first.cancelRun);
  ASSERT_EQ(first.messages.size(), 3u);
  EXPECT_EQ(first.messages[0], L"Available memory exceeded. Cancelling build... Please wait.");
  EXPECT_EQ(GlobalStopFlag.load(), 1);
  EXPECT_EQ(MemoryExceededFlag.load(), 1);

  const MemoryTick next = MemoryWatchTick(97, WatchedRun::Build);
  EXPECT_FALSE(next.cancelRun);
  EXPECT_TRUE(next.messages.empty());
  EXPECT_EQ(MemoryExceededFlag.load(), 1);
}

// The gauge stands at a harmless 40, so the failed allocation count alone triggers the report.
// With no run to cancel, GlobalStopFlag must stay 0, or it would be found set by a run started
// later.
TEST_F(MemoryWatchTest, AFailedAllocationWhileIdleIsReported) {
  GPArrayFErrorCount = 1;
  const MemoryTick tick = MemoryWatchTick(40, WatchedRun::None);
  ASSERT_EQ(tick.messages.size(), 3u);
  EXPECT_EQ(tick.messages[0], L"Available memory exceeded.");
  EXPECT_EQ(tick.messages[2], L"To reduce size of current project file, consider removing strategies from Top Strategies.");
  EXPECT_EQ(GlobalStopFlag.load(), 0);
  EXPECT_EQ(MemoryWatchTick(40, WatchedRun::Evaluation).messages.size(), 0u);
  EXPECT_EQ(MemoryExceededFlag.load(), 1);  // stays set until a run resets the counts
}

// Elapsed time is rounded half up before it is compared: 20400 ms becomes 20 s, which equals the
// 20000 ms limit and passes, while 20600 ms becomes 21 s and fails. Likewise 499 ms counts as 0 s,
// but 500 ms counts as 1 s and exceeds 999 ms.
TEST(WorkerSupervision, TheElapsedTimeIsRoundedToWholeSecondsBeforeTheLimit) {
  struct Case {
    std::int64_t elapsedMs, maxWaitMs;
    bool timedOut;
  };
  for (const Case& c : {Case{20400, 20000, false}, Case{20600, 20000, true}, Case{499, 999, false},
                        Case{500, 999, true}}) {
    WorkerTimers timers;
    timers.Init(2);
    timers[0].active = 1;
    timers[0].startMs = 1000;
    timers[1].startMs = 0;  // inactive: never timed out
    SuperviseWorkerTimers(timers, 1000 + c.elapsedMs, c.maxWaitMs);
    EXPECT_EQ(timers[0].continueFlag == 0, c.timedOut) << c.elapsedMs << " " << c.maxWaitMs;
    EXPECT_EQ(timers[0].active == 0, c.timedOut);
    // This timer started at 0, so it is older than the first one in each case; only being inactive
    // spares it.
    EXPECT_EQ(timers[1].continueFlag, 1);
  }
}

class SupervisedRunTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so no test runs on a project
  // without prices. The limits are globals and are set anew, since another test may have changed
  // them.
  void SetUp() override {
    MaxProcesses = 2;
    MaxWaitTime = kDefaultMaxWaitTime;
    MaxBuildTries = kDefaultMaxBuildTries;
    GlobalStopFlag = 0;
    MemoryExceededFlag = 0;
    ResetArrayErrorCounts();
    std::wstring error;
    ASSERT_TRUE(NewProjectFromFiles(doc, {std::filesystem::path(VARKEL_TESTDATA_DIR) / "../samples/daily.txt"}, error));
    doc.settings.PopSize = 16;
    doc.settings.NumTopStrats = 4;
    // Messages from creating the project are dropped, so the tests count only what the run posts.
    DrainOutputMessages([](const std::wstring&) {});
  }
  void TearDown() override {
    GlobalStopFlag = 0;
    MemoryExceededFlag = 0;
    ResetArrayErrorCounts();
  }
  std::vector<std::wstring> Messages() {
    std::vector<std::wstring> texts;
    DrainOutputMessages([&](const std::wstring& text) { texts.push_back(text); });
    return texts;
  }

  CVarkelDoc doc;
  EngineOperations ops{std::make_unique<EngineEvaluation>()};
};

TEST_F(SupervisedRunTest, FullMemoryStopsABuildWithThreeLinesOnce) {
  // Far more generations than the build could finish before the watch acts, so a count below this
  // number shows that it was stopped early.
  doc.settings.MaxGens = 100000;
  RunController controller(doc, ops, nullptr);
  // The probe is put in place before the start, so the run never sees the real memory reading.
  controller.SetMemoryProbe([] { return 96; });
  controller.StartBuild(0);
  controller.Wait();
  const std::vector<std::wstring> texts = Messages();
  // Whole lines are compared, and a count of 1 shows both that the line was posted and that it was
  // not repeated.
  const auto count = [&](const std::wstring& text) { return std::count(texts.begin(), texts.end(), text); };
  EXPECT_EQ(count(L"Available memory exceeded. Cancelling build... Please wait."), 1);
  EXPECT_EQ(count(L"To reduce memory requirements for next build, try reducing population size, tree depth, or data "
                  L"file size."),
            1);
  EXPECT_EQ(count(L"To reduce size of current project file, consider removing strategies from Top Strategies."), 1);
  EXPECT_FALSE(controller.Running());
  EXPECT_LT(doc.buildResults.generationCount, 100000);
}

TEST_F(SupervisedRunTest, PausedTimeIsNotRunningTime) {
  doc.settings.MaxGens = 100000;
  RunController controller(doc, ops, nullptr);
  controller.SetMemoryProbe([] { return 10; });
  // Makes a clock that stands still at the given minute and second, so minutes of pause are tested
  // without waiting.
  const auto at = [](int minute, int second) {
    return [minute, second] { return platform::DateTime(2026, 1, 2, 3, minute, second); };
  };
  controller.StartBuild(0, at(0, 0));
  controller.Pause(true, at(0, 10));
  EXPECT_TRUE(controller.Paused());
  // Asked five minutes after the start but still paused, the controller answers with the 10 s that
  // had run before the pause.
  EXPECT_EQ(controller.RunningTime(at(5, 0)).Format(L"%H:%M:%S"), L"00:00:10");
  controller.Pause(false, at(5, 0));
  // The 10 s before the pause and the 20 s after it make 30 s; the 4 min 50 s between them are
  // left out.
  EXPECT_EQ(controller.RunningTime(at(5, 20)).Format(L"%H:%M:%S"), L"00:00:30");
  // Without the cancel, Wait would last until all 100000 generations were built.
  controller.Cancel();
  controller.Wait();
  EXPECT_FALSE(controller.Paused());
}

}  // namespace
