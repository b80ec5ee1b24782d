#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "build/Drivers.h"
#include "build/GPPopulation.h"
#include "build/RunErrorText.h"
#include "build/WorkerBatch.h"
#include "build/tests/FakeOperations.h"
#include "data/GPMarkets.h"
#include "platform/Thread.h"

namespace {

using namespace build_test;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A worker whose first member fails with code 4 makes no second attempt; the
// driver posts the text behind its prefix and cancels the run.
TEST(DriverFailures, CustomIndicatorFailureIsFinal) {
  RunLimits limits(1);
  GPPopulation population;
  ReadyForRun(population);
  population.Reallocate(3);
  FakeOperations ops;
  ops.onEvaluate = [](GPGenome&, const WorkerRun&, BuildRetErr& error) {
    error.code = kErrCustomIndicator;
    return 0;
  };
  const GPMarkets markets;
  EXPECT_EQ(EvaluatePopulation(population, 0, 2, markets, SmallBuildSettings(3), 1, ops), 0);
  EXPECT_EQ(ops.evaluateCalls, 1);
  EXPECT_TRUE(population.cancelEvent.IsSet());
  EXPECT_TRUE(population.stopEvent.IsSet());
  EXPECT_EQ(CountText(TakeMessages(), L"Evaluation of population member(s). Custom indicator data not available. "
                                      L"Check symbol properties."),
            1);
}

// Code 9 may be mended by another attempt: exactly MaxBuildTries calls, with a
// retry message between them, then the member is given up.
TEST(DriverFailures, RetryableFailureIsTriedMaxBuildTriesTimes) {
  RunLimits limits(1, 20000, 3);
  GPPopulation population;
  ReadyForRun(population);
  FakeOperations ops;
  ops.onCreate = [](GPGenome&, const WorkerRun&, BuildRetErr& error) {
    error.code = kErrUnspecified;
    return 0;
  };
  const GPMarkets markets;
  EXPECT_EQ(InitPopulation(population, nullptr, 0, 0, markets, SmallBuildSettings(1), ops), 0);
  EXPECT_EQ(ops.createCalls, 3);
  const auto texts = TakeMessages();
  EXPECT_EQ(CountText(texts, L"...Problem creating population member 1. Generating new strategy..."), 2);
  EXPECT_EQ(CountText(texts, L"Unspecified fatal error."), 3);  // after each retry, and the driver's own
  EXPECT_TRUE(population.cancelEvent.IsSet());
  EXPECT_EQ(GlobalStopFlag, 1);
}

// The first worker never confirms its parameters: after MaxWaitTime the run is
// cancelled, no later worker is started and the driver returns.
TEST(DriverFailures, WorkerThatNeverConfirmsCancelsTheRun) {
  RunLimits limits(2, 200);
  GPPopulation population;
  ReadyForRun(population);
  FakeOperations ops;
  ops.onBeginWorker = [](const WorkerRun& run) {
    // Stuck until the run is cancelled (or 10 s as a safety net).
    run.cancelEvent->Wait(10000);
  };
  const GPMarkets markets;
  const auto start = std::chrono::steady_clock::now();
  InitPopulation(population, nullptr, 0, 0, markets, SmallBuildSettings(4), ops);
  EXPECT_LT(Seconds(start), 5.0);
  EXPECT_TRUE(population.cancelEvent.IsSet());
  EXPECT_TRUE(population.stopEvent.IsSet());
  EXPECT_EQ(ops.beginCalls, 1);
  EXPECT_EQ(ops.createCalls, 0);
}

// A worker stuck in an evaluation that never reads its timer: the wait for the
// workers ends at the supervisor's time-out, the run is cancelled, the worker
// is joined and the time-out is reported.
TEST(DriverFailures, WorkerStuckOutsideTheTimerChecksDoesNotHangTheRun) {
  RunLimits limits(1, 500);
  GPPopulation population;
  ReadyForRun(population);
  population.Reallocate(2);
  FakeOperations ops;
  ops.onEvaluate = [](GPGenome&, const WorkerRun& run, BuildRetErr&) {
    run.stopEvent->Wait(20000);  // deaf to its timer, not to the stop
    return 1;
  };
  const GPMarkets markets;
  const auto start = std::chrono::steady_clock::now();
  EvaluatePopulation(population, 0, 1, markets, SmallBuildSettings(2), 1, ops);
  EXPECT_LT(Seconds(start), 10.0);
  EXPECT_TRUE(population.cancelEvent.IsSet());
  EXPECT_EQ(ops.evaluateCalls, 1);
  EXPECT_EQ(CountText(TakeMessages(), L"Evaluation of population member(s). " + RunErrorText(kErrTimedOut)), 1);
}

// Not strict: a member that fails with code 9 is skipped with its message and the
// worker goes on; only evaluated members count.
TEST(DriverFailures, LenientEvaluationSkipsFailedMembers) {
  RunLimits limits(1);
  GPPopulation population;
  ReadyForRun(population);
  population.Reallocate(4);
  for (std::int32_t i = 0; i < 4; ++i) population.members[i].MemberNumber = i + 1;
  FakeOperations ops;
  ops.onEvaluate = [](GPGenome& genome, const WorkerRun&, BuildRetErr& error) {
    if (genome.MemberNumber != 2) return 1;
    error.code = kErrUnspecified;
    return 0;
  };
  const GPMarkets markets;
  GPSettings settings = SmallBuildSettings(4);
  settings.CodeType = 0;
  EXPECT_EQ(EvaluatePopulation(population, 0, 3, markets, settings, 0, ops), 3);
  EXPECT_EQ(ops.evaluateCalls, 4);
  EXPECT_FALSE(population.cancelEvent.IsSet());
  EXPECT_EQ(population.skippedCount.Get(), 1);
  const auto texts = TakeMessages();
  EXPECT_EQ(CountText(texts, L"...Skipping strategy number 2."), 1);
  EXPECT_EQ(CountText(texts, L"Unspecified fatal error."), 1);
}

// A range past the end grows the population to hold it and keeps the members it
// had.
TEST(DriverFailures, EvaluationRangeBeyondTheMembersGrowsAndKeepsThem) {
  RunLimits limits(2);
  GPPopulation population;
  ReadyForRun(population);
  population.Reallocate(2);
  population.members[0].MemberNumber = 41;
  population.members[1].MemberNumber = 42;
  FakeOperations ops;
  const GPMarkets markets;
  EXPECT_EQ(EvaluatePopulation(population, 2, 4, markets, SmallBuildSettings(5), 1, ops), 3);
  ASSERT_EQ(population.members.count, 5);
  EXPECT_EQ(population.members[0].MemberNumber, 41);
  EXPECT_EQ(population.members[1].MemberNumber, 42);
  EXPECT_EQ(population.members[2].MemberNumber, 3);
  EXPECT_EQ(population.members[4].MemberNumber, 5);
}

// A network file that does not load cancels the run and the population is not
// reported as built; only a ".gpdnn" file is read.
TEST(DriverFailures, NetworkFileThatDoesNotLoadFailsTheInitialisation) {
  for (const std::wstring path : {L"/etc/passwd", L"/nonexistent/net.gpdnn"}) {
    RunLimits limits(2);
    GPPopulation population;
    ReadyForRun(population);
    FakeOperations ops;
    GPSettings settings = SmallBuildSettings(4);
    settings.IncludeDNN = 1;
    settings.DNNSelectedFile = path;
    const GPMarkets markets;
    EXPECT_EQ(InitPopulation(population, nullptr, 0, 0, markets, settings, ops), 0);
    EXPECT_TRUE(population.cancelEvent.IsSet());
    EXPECT_EQ(ops.createCalls, 0);
    EXPECT_EQ(CountText(TakeMessages(), L"Deep neural network file couldn't be opened at location: " + path), 1);
  }
}

TEST(WaitForWorkers, WaitsForGroupsOfSixtyFour) {
  std::vector<std::unique_ptr<platform::Event>> owned;
  std::vector<platform::Event*> events;
  for (std::int32_t i = 0; i < 100; ++i) {
    owned.push_back(std::make_unique<platform::Event>(true, false));
    events.push_back(owned.back().get());
  }
  platform::Thread setter([&] {
    for (std::int32_t i = 99; i >= 0; --i) events[static_cast<std::size_t>(i)]->Set();
  });
  EXPECT_TRUE(WaitForWorkers(events, 10, {}));
  for (platform::Event* e : events) EXPECT_TRUE(e->IsSet());
  EXPECT_TRUE(WaitForWorkers({}, 10, {}));
  std::vector<platform::Event*> never = {owned[0].get()};
  owned[0]->Reset();
  EXPECT_FALSE(WaitForWorkers(never, 5, [] { return false; }));
}

}  // namespace
