// Whole runs on the sample daily prices with the real engine, started as the
// frame starts them: what the build publishes, reports and saves.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "build/EngineEvaluation.h"
#include "build/EngineOperations.h"
#include "build/WorkerSeeds.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "files/NewProject.h"
#include "files/RunController.h"
#include "platform/EventLock.h"
#include "platform/Paths.h"
#include "testsupport/ScratchFolder.h"

namespace {

// Takes the messages out of the queue, so a second call returns only what was posted since the
// first.
std::vector<std::wstring> TakeMessages() {
  std::vector<std::wstring> texts;
  DrainOutputMessages([&](const std::wstring& text) { texts.push_back(text); });
  return texts;
}

// Searching backwards from position 0 can match only at the start of the text, which makes this a
// prefix test. Prefixes are used because many messages end in a time or a number that the tests
// don't fix.
std::int32_t CountStarting(const std::vector<std::wstring>& texts, const std::wstring& prefix) {
  return static_cast<std::int32_t>(
      std::count_if(texts.begin(), texts.end(), [&](const std::wstring& t) { return t.rfind(prefix, 0) == 0; }));
}

// Hints and the finished notice share one list, with -1 for finished, so a test can check their
// order as well as their presence. The list has no lock; the tests read it only after Wait has
// returned.
class Notices final : public RunNoticeSink {
 public:
  void ResultsChanged(std::int32_t hint) override { events.push_back(hint); }
  void RunFinished() override { events.push_back(-1); }
  std::vector<std::int32_t> events;
};

// What the running build has published, read under the results lock as the window reads it.
std::int32_t PublishedCount(CVarkelDoc& doc) {
  // The build replaces the published members while it runs, so even the count is read under the
  // lock.
  const platform::EventLock lock(doc.resultsLock);
  return doc.buildResults.members.count;
}

// A clock that stands still gives every run the same creation time, which lets tests compare times
// exactly and saved files byte for byte.
platform::DateTime FixedClock() { return platform::DateTime(2026, 1, 2, 3, 4, 5); }

// Each test gets a fresh project of 16 members that publishes its best 4, which is where the
// expected counts of 4 come from. The global limits and flags are reset here because they outlive
// a single test.
class RunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MaxProcesses = 2;
    MaxWaitTime = kDefaultMaxWaitTime;
    MaxBuildTries = kDefaultMaxBuildTries;
    GlobalStopFlag = 0;
    MemoryExceededFlag = 0;
    std::wstring error;
    ASSERT_TRUE(NewProjectFromFiles(doc, {std::filesystem::path(VARKEL_TESTDATA_DIR) / "../samples/daily.txt"}, error))
        << std::string(error.begin(), error.end());
    doc.settings.PopSize = 16;
    doc.settings.NumTopStrats = 4;
    // Empties the queue of the messages from creating the project.
    TakeMessages();
  }
  // Done here and not in the test that sets the seed, so that a failed assertion cannot leave
  // later tests running on fixed random numbers.
  void TearDown() override { SetFixedWorkerSeed(std::nullopt); }

  // Runs one build to its end and returns its messages. The outcome is copied to the fixture
  // because the controller is gone when this returns, while the notices of successive runs pile up
  // in one list until a test clears it.
  std::vector<std::wstring> Build(std::int32_t autoSave = 0) {
    RunController controller(doc, ops, &notices);
    controller.StartBuild(autoSave, FixedClock);
    controller.Wait();
    outcome = controller.Outcome();
    return TakeMessages();
  }
  std::vector<std::wstring> EvaluateAll() {
    RunController controller(doc, ops, &notices);
    // The second flag asks for all members, so the index 0 picks none out; with false, the index
    // names the one member to evaluate.
    controller.StartEvaluation(true, 0, true, FixedClock);
    controller.Wait();
    outcome = controller.Outcome();
    return TakeMessages();
  }

  ScratchFolder scratch;
  CVarkelDoc doc;
  EngineOperations ops{std::make_unique<EngineEvaluation>()};
  Notices notices;
  RunOutcome outcome = RunOutcome::Failed;
};

// With no generations to run, the initial population must still go through the whole path:
// ranking, code writing, publishing and the closing message. The population reset has to be the
// first notice and the finished one the last.
TEST_F(RunsTest, NoGenerationsPublishesTheInitialPopulationWithCode) {
  doc.settings.MaxGens = 0;
  const std::vector<std::wstring> texts = Build();
  ASSERT_EQ(doc.buildResults.members.count, 4);
  for (const GPGenome& member : doc.buildResults.members) EXPECT_FALSE(member.CodeText.empty());
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back().rfind(L"Build process completed at ", 0), 0u);
  EXPECT_EQ(CountStarting(texts, L"Starting generation"), 0);
  ASSERT_FALSE(notices.events.empty());
  EXPECT_EQ(notices.events.front(), kHintPopulationReset);
  EXPECT_EQ(notices.events.back(), -1);
}

// AFL code trades one side: a run of an AFL project set to both sides builds
// long-only strategies that wait for their exit; the project keeps its settings.
TEST_F(RunsTest, AflProjectsBuildStrategiesOfOneSide) {
  doc.settings.MaxGens = 1;
  doc.settings.CodeType = 3;
  doc.settings.MarketSides = 2;
  // Both values are the opposite of what the members must carry: the sides go from 2 to 0 and the
  // wait from 0 to 1, so an override that was not applied would show.
  doc.settings.WaitForExit = 0;
  Build();
  ASSERT_GT(doc.buildResults.members.count, 0);
  for (const GPGenome& member : doc.buildResults.members) {
    EXPECT_EQ(member.BuildSettings.MarketSides, 0);
    EXPECT_EQ(member.BuildSettings.WaitForExit, 1);
    EXPECT_EQ(member.CodeText.find(L"Short"), std::wstring::npos);
  }
  // The override has to act on the run's own settings; writing it into the document would change
  // the user's project.
  EXPECT_EQ(doc.settings.MarketSides, 2);
}

TEST_F(RunsTest, ThreeGenerationsKeepHistoryAndAutoSaveEachTime) {
  doc.settings.MaxGens = 3;
  const std::filesystem::path file = scratch.path() / "three.gpstrat";
  SaveProjectFile(doc, file);
  const std::vector<std::wstring> texts = Build(1);
  EXPECT_EQ(CountStarting(texts, L"Starting generation"), 3);
  EXPECT_EQ(CountStarting(texts, L"Project file saved."), 4);
  // The initial population adds one entry before the three generations add theirs, so each history
  // holds 4 while generationCount is 3.
  EXPECT_EQ(doc.buildResults.meanTestFitness.count, 4);
  EXPECT_EQ(doc.buildResults.topTestMetric.count, 4);
  EXPECT_EQ(doc.buildResults.generationCount, 3);
  // Reading the file into a second document shows that the last automatic save went to the same
  // path and holds the final state, since the file written before the build had no generations in
  // it.
  CVarkelDoc reloaded;
  ASSERT_TRUE(LoadProjectFile(reloaded, file));
  EXPECT_EQ(reloaded.buildResults.members.count, doc.buildResults.members.count);
  EXPECT_EQ(reloaded.buildResults.generationCount, 3);
}

// The top list is copied and its code written on several threads, into the
// slots the last publication left: every slot must end up holding its own
// member's code, in fitness order, with no member twice.
TEST_F(RunsTest, EachPublishedMemberCarriesItsOwnCode) {
  // Three threads share the four slots, so at least one thread has to handle more than one slot.
  MaxProcesses = 3;
  doc.settings.MaxGens = 3;
  Build();
  const GPArray<GPGenome>& published = doc.buildResults.members;
  ASSERT_EQ(published.count, 4);
  std::vector<std::int32_t> numbers;
  for (std::int32_t k = 0; k < published.count; ++k) {
    const GPGenome& member = published[k];
    if (k > 0) {
      // Equal fitness is allowed for neighbours; only a rise from one slot to the next breaks the
      // order.
      EXPECT_GE(published[k - 1].Results.fitness[0], member.Results.fitness[0]);
    }
    // The line break is part of the search text, so member 1 is not found in the code of member
    // 12.
    const std::wstring line = L" Population member: " + std::to_wstring(member.MemberNumber) + L"\r\n";
    EXPECT_NE(member.CodeText.find(line), std::wstring::npos) << "slot " << k;
    EXPECT_EQ(member.CreatedTime, FixedClock());
    numbers.push_back(member.MemberNumber);
  }
  // Sorting brings equal numbers together, which adjacent_find needs to detect a member published
  // twice.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
}

TEST_F(RunsTest, UnattainableThresholdAtGenerationZeroRebuildsOnce) {
  doc.settings.MaxGens = 1;
  doc.settings.RuleGeneration = 0;
  doc.settings.RestartOnMetric = 1;
  doc.settings.RestartMetric = 0;  // net profit: larger is better
  // Larger is better for this metric, and no strategy on the sample prices comes near 1e15, so the
  // check at generation 0 is bound to fail.
  doc.settings.RestartThreshold = 1e15;
  doc.settings.RestartTopN = 2;
  const std::vector<std::wstring> texts = Build();
  EXPECT_EQ(CountStarting(texts, L"Rebuilding (#1) due to inadequate performance on test segment..."), 1);
  // The line before asks for rebuild #1; this shorter prefix would also count a #2, so together
  // they prove that there was exactly one rebuild.
  EXPECT_EQ(CountStarting(texts, L"Rebuilding ("), 1);
  EXPECT_EQ(doc.buildResults.rebuildCount, 1);
}

TEST_F(RunsTest, CancelEndsAsCancelledWithTheFinishedNoticeLast) {
  doc.settings.MaxGens = 50;
  {
    RunController controller(doc, ops, &notices);
    // The loop after the start waits for the first published members, so the cancel meets a build
    // that already has results. It also ends when the run does, or a build that failed early would
    // keep the test waiting for good.
    controller.StartBuild(0, FixedClock);
    while (PublishedCount(doc) == 0 && controller.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    controller.Cancel();
    controller.Wait();
    // Read inside the block, while the controller still exists.
    EXPECT_EQ(controller.Outcome(), RunOutcome::Cancelled);
  }
  const std::vector<std::wstring> texts = TakeMessages();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back().rfind(L"Build process cancelled at ", 0), 0u);
  EXPECT_EQ(notices.events.back(), -1);
}

TEST_F(RunsTest, OutcomesTellCompletedRunsFromUnreadPriceData) {
  doc.settings.MaxGens = 0;
  Build();
  EXPECT_EQ(outcome, RunOutcome::Completed);
  EvaluateAll();
  EXPECT_EQ(outcome, RunOutcome::Completed);

  // Remembered so that the failing build below can be shown to leave the earlier results in place.
  const std::int32_t published = doc.buildResults.members.count;
  for (GPMarkets* set : {&doc.buildMarkets, &doc.evalMarkets})
    for (MarketData& market : set->markets) {
      // The scratch folder holds no such file, and with the bar count at 0 the run cannot go on
      // with bars it already has. Both market sets are changed because the build and the
      // evaluation are each expected to fail.
      market.symbol.FileName = platform::FromNativePath(scratch.path() / "gone.txt");
      market.barCount = 0;
    }
  std::vector<std::wstring> texts = Build();
  EXPECT_EQ(outcome, RunOutcome::DataNotRead);
  EXPECT_EQ(CountStarting(texts, L"Can't open data file, gone.txt."), 1);
  // A build that cannot read its prices must stop before it replaces the published members.
  EXPECT_EQ(doc.buildResults.members.count, published);
  texts = EvaluateAll();
  EXPECT_EQ(outcome, RunOutcome::DataNotRead);
  EXPECT_EQ(CountStarting(texts, L"Problem reading symbol data. Evaluation process cancelled."), 1);
}

TEST_F(RunsTest, SignificanceWithoutSamplesChangesNothing) {
  doc.settings.MaxGens = 0;
  doc.settings.SigTestAfterBuild = 1;
  doc.settings.SigTestSamples = 0;
  const std::vector<std::wstring> texts = Build();
  EXPECT_EQ(CountStarting(texts, L"Calculating significance"), 0);
  // A negative significance means that none was calculated; a calculated one lies between 0 and 1.
  for (const GPGenome& member : doc.buildResults.members) EXPECT_LT(member.Results.significance, 0.0);
}

TEST_F(RunsTest, SignificanceSampleSizeStaysOutOfTheSettings) {
  doc.settings.MaxGens = 0;
  doc.settings.SigTestAfterBuild = 1;
  doc.settings.SigTestSamples = 1;
  const std::vector<std::wstring> texts = Build();
  EXPECT_EQ(CountStarting(texts, L"Done calculating statistical significance of strategies over 1 samples."), 1);
  // The significance test works with its own sample size, and that must not overwrite the
  // population size of 16 that the next build will use.
  EXPECT_EQ(doc.settings.PopSize, 16);
  for (const GPGenome& member : doc.buildResults.members) {
    EXPECT_GE(member.Results.significance, 0.0);
    EXPECT_LE(member.Results.significance, 1.0);
  }
}

TEST_F(RunsTest, SameSeedOnOneThreadSavesTheSameProject) {
  // One worker, a fixed seed and a fixed clock take away what could differ between two runs; with
  // several workers, the order in which threads finish could change the result.
  MaxProcesses = 1;
  doc.settings.MaxGens = 2;
  auto run = [&](const char* name) {
    CVarkelDoc fresh;
    std::wstring error;
    EXPECT_TRUE(NewProjectFromFiles(fresh, {std::filesystem::path(VARKEL_TESTDATA_DIR) / "../samples/daily.txt"}, error));
    fresh.settings = doc.settings;
    // Set again for each run, so that the second does not carry on from where the first left the
    // random numbers.
    SetFixedWorkerSeed(99);
    RunController controller(fresh, ops, nullptr);
    controller.StartBuild(0, FixedClock);
    controller.Wait();
    TakeMessages();
    const std::filesystem::path file = scratch.path() / name;
    SaveProjectFile(fresh, file);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string first = run("a.gpstrat");
  const std::string second = run("b.gpstrat");
  ASSERT_FALSE(first.empty());
  // Compared as a plain truth value, so a mismatch does not print two whole binary files.
  EXPECT_TRUE(first == second);
}

TEST_F(RunsTest, EvaluateAllRewritesTheCodeOfEveryMember) {
  doc.settings.MaxGens = 0;
  Build();
  ASSERT_EQ(doc.buildResults.members.count, 4);
  // The code is wiped first, so any text found afterwards must come from the evaluation and not
  // from the build.
  for (GPGenome& member : doc.buildResults.members) member.CodeText.clear();
  // Drops the notices of the build, so the evaluated hint and the finished notice checked below
  // belong to the evaluation.
  notices.events.clear();
  {
    RunController controller(doc, ops, &notices);
    controller.StartEvaluation(true, 0, true, FixedClock);
    controller.Wait();
  }
  const std::vector<std::wstring> texts = TakeMessages();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back().rfind(L"Strategy evaluation successfully completed. Total time: ", 0), 0u);
  for (const GPGenome& member : doc.buildResults.members) EXPECT_FALSE(member.CodeText.empty());
  EXPECT_NE(std::find(notices.events.begin(), notices.events.end(), kHintEvaluated), notices.events.end());
  EXPECT_EQ(notices.events.back(), -1);
}

TEST_F(RunsTest, EvaluatingOneMemberRewritesOnlyItsCode) {
  doc.settings.MaxGens = 0;
  Build();
  ASSERT_EQ(doc.buildResults.members.count, 4);
  for (GPGenome& member : doc.buildResults.members) member.CodeText.clear();
  {
    RunController controller(doc, ops, &notices);
    controller.StartEvaluation(true, 2, false, FixedClock);
    controller.Wait();
  }
  TakeMessages();
  // Only slot 2 was asked for, so slots 0, 1 and 3 must still hold the empty text they were given
  // above.
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(doc.buildResults.members[i].CodeText.empty(), i != 2) << i;
}

// The real evaluation, with a call made on the run's thread before each genome:
// lets a test act at an exact point of a run instead of racing it from outside.
class HookedEvaluation final : public EvaluationBinding {
 public:
  // The function is called once for every Evaluate and may be entered from several workers at
  // once, so whatever it touches has to stand that.
  explicit HookedEvaluation(std::function<void()> beforeEach) : beforeEach_(std::move(beforeEach)) {}
  bool Prepare(const GPMarkets& markets, std::int32_t slots) override { return real_.Prepare(markets, slots); }
  std::int32_t Evaluate(GPGenome& genome, const GPGenome* reference, const GPMarkets& markets, std::int32_t mode,
                        bool creating, const WorkerRun& run, BuildRetErr& error) override {
    // The hook comes first, so a cancel made in it is already in force when the real evaluation of
    // this genome begins.
    beforeEach_();
    return real_.Evaluate(genome, reference, markets, mode, creating, run, error);
  }
  std::int32_t EvaluateNeuralNet(GPGenome& genome, const GPMarkets& markets, const GPSettings& settings,
                                 const WorkerRun& run, BuildRetErr& error) override {
    // Passed straight on: the hook is not called for network evaluations.
    return real_.EvaluateNeuralNet(genome, markets, settings, run, error);
  }

 private:
  std::function<void()> beforeEach_;
  EngineEvaluation real_;
};

TEST_F(RunsTest, CancelInTheFirstSignificanceSampleLeavesEverySignificanceUnknown) {
  doc.settings.MaxGens = 0;
  // This build uses the ordinary operations, so the hook comes into play only in the significance
  // run.
  Build();
  doc.settings.SigTestSamples = 50;
  // Cancelled by the first evaluation of the first sample, as a user's Cancel
  // arriving while it runs.
  std::atomic<RunController*> running{nullptr};
  // The pointer is null until a controller exists, and then the hook does nothing. It is atomic
  // because the test thread sets it and the run's threads read it.
  EngineOperations cancelling{std::make_unique<HookedEvaluation>([&] {
    if (RunController* controller = running.load()) controller->Cancel();
  })};
  {
    RunController controller(doc, cancelling, &notices);
    // Stored before the start, or the first evaluation could find no controller and the cancel
    // would slip to a later one.
    running = &controller;
    controller.StartSignificance(FixedClock);
    controller.Wait();
    // The operations outlive the controller, so the pointer is cleared before the controller is
    // destroyed.
    running = nullptr;
  }
  const std::vector<std::wstring> texts = TakeMessages();
  EXPECT_EQ(CountStarting(texts, L"Calculating sample 1 of"), 1);
  EXPECT_EQ(CountStarting(texts, L"Calculating sample 2 of"), 0);
  // The sample that was cut short is not counted, so the closing line reports 0 of the 50.
  EXPECT_EQ(CountStarting(texts, L"Done calculating statistical significance of strategies over 0 samples."), 1);
  // An unfinished sample must leave no partial figure behind: every member keeps -1, the mark for
  // unknown.
  for (const GPGenome& member : doc.buildResults.members) EXPECT_EQ(member.Results.significance, -1.0);
}

TEST_F(RunsTest, StrategiesThatTryBarSizesAreConvertedFromTheRawBarsTheRunKept) {
  std::wstring error;
  // The daily project from SetUp is replaced by an hourly one, because bars of 120 and 240 minutes
  // can be put together from hourly bars but not from daily ones. The sizes of the population and
  // the top list are then set again.
  ASSERT_TRUE(NewProjectFromFiles(doc, {std::filesystem::path(VARKEL_TESTDATA_DIR) / "../samples/hourly.txt"}, error));
  doc.settings.PopSize = 16;
  doc.settings.NumTopStrats = 4;
  doc.settings.MaxGens = 0;
  doc.settings.TryBarSizes = 1;
  // From 120 to 240 in steps of 120 leaves just two sizes to try, 120 and 240.
  doc.settings.BarSizeFrom = 120;
  doc.settings.BarSizeTo = 240;
  doc.settings.BarSizeStep = 120;
  TakeMessages();
  // The build, then an evaluation that reads the prices afresh.
  for (const bool evaluation : {false, true}) {
    SCOPED_TRACE(evaluation ? "evaluation" : "build");
    evaluation ? EvaluateAll() : Build();
    ASSERT_EQ(doc.buildResults.members.count, 4);
    for (const GPGenome& member : doc.buildResults.members) {
      // Checked with a fatal assertion because the next line takes market 0.
      ASSERT_GT(member.EvalMarkets.GetNumMarkets(), 0);
      const MarketData& evaluated = member.EvalMarkets.GetMarket(0);
      EXPECT_TRUE(member.OptimalBarSize == 120 || member.OptimalBarSize == 240) << member.OptimalBarSize;
      // Evaluated on bars of its own size, made from the hourly ones the run kept.
      EXPECT_EQ(evaluated.barSize, member.OptimalBarSize);
      EXPECT_GT(evaluated.barCount, 0);
    }
  }
}

TEST_F(RunsTest, DeepNetworkBuildScalesThePricesFirst) {
  doc.settings.MaxGens = 0;
  doc.settings.DNNMode = 1;
  // A small network, briefly trained: the steps of the run are under test, not the training.
  doc.settings.PopSize = 4;
  doc.settings.DNNNodesPerLayer = 4;
  doc.settings.DNNHiddenLayers = 1;
  doc.settings.DNNEpochs = 2;
  doc.settings.DNNGAPopSize = 4;
  doc.settings.DNNGAGens = 2;
  const std::vector<std::wstring> texts = Build();
  // The scaling message must come exactly once, and the closing line checked below shows that the
  // build went on from there to its normal end.
  EXPECT_EQ(CountStarting(texts, L"Done scaling market prices."), 1);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back().rfind(L"Build process completed at ", 0), 0u);
  EXPECT_EQ(MaxWaitTime.load(), kDefaultMaxWaitTime);  // the unlimited wait of the run is given back
}

}  // namespace
