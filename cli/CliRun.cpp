// varkel-cli build / evaluate / significance: the program's own run commands
// without a window. Messages-pane lines are printed with their times, a line per
// generation shows the progress, Ctrl-C is the Cancel command, and the project is
// saved at the end with what was published.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "build/EngineEvaluation.h"
#include "build/EngineOperations.h"
#include "build/WorkerSeeds.h"
#include "cli/Cli.h"
#include "cli/CliPrompts.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "files/RunController.h"
#include "platform/Thread.h"
#include "platform/WideString.h"
#include "results/MetricTable.h"

namespace {

std::atomic<int> interrupted{0};

extern "C" void OnInterrupt(int) { interrupted.store(1); }

// Counts the strategies each generation made and prints one line per generation.
class ProgressSink final : public RunNoticeSink {
 public:
  explicit ProgressSink(CVarkelDoc& doc) : doc_(doc), last_(std::chrono::steady_clock::now()) {}
  void ResultsChanged(std::int32_t hint) override {
    if (hint != kHintGeneration && hint != kHintPopulationReset) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    double best = 0.0;
    std::int32_t gens = 0;
    if (doc_.resultsLock.WaitAndReset(1000) == platform::WaitResult::Signaled) {
      if (doc_.buildResults.members.count > 0) best = doc_.buildResults.members[0].Results.fitness[0];
      gens = doc_.buildResults.generationCount;
      doc_.resultsLock.Set();
    }
    const double perSecond = seconds > 0.0 ? doc_.settings.PopSize / seconds : 0.0;
    pending_ = platform::FormatW(L"Generation %d: best fitness %.4f, %.0f strategies per second", gens, best,
                                 perSecond);
    generation_ = gens;
  }
  void RunFinished() override {}
  // The progress line waiting to be printed, after the messages that led to it.
  std::wstring TakeLine(std::int32_t& generation) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::wstring line;
    line.swap(pending_);
    generation = generation_;
    return line;
  }

 private:
  CVarkelDoc& doc_;
  std::mutex mutex_;
  std::chrono::steady_clock::time_point last_;
  std::wstring pending_;
  std::int32_t generation_ = 0;
};

void PrintResults(CVarkelDoc& doc) {
  const GPPopulation& results = doc.buildResults;
  std::printf("\nBuild Results (%d strategies)\n", results.members.count);
  std::printf("%4s  %10s  %14s  %10s  %10s\n", "#", "Fitness", platform::ToUtf8(MetricName(0)).c_str(),
              platform::ToUtf8(MetricName(1)).c_str(), "Signif.");
  const std::int32_t shown = std::min(results.members.count, 10);
  for (std::int32_t i = 0; i < shown; ++i) {
    const GPGenome& g = results.members[i];
    const GPArrayF<double>& all = g.Results.metrics[3].values;
    std::printf("%4d  %10.4f  %14.2f  %10.0f  %10.3f\n", i + 1, g.Results.fitness[3], all.count > 0 ? all[0] : 0.0,
                all.count > 1 ? all[1] : 0.0, g.Results.significance);
  }
  std::fflush(stdout);
}

}  // namespace

int RunProject(const std::string& project, RunKind kind, const RunOptions& options) {
  CVarkelDoc doc;
  if (!OpenProject(doc, project)) return kExitBadInput;
  InstallCliPrompts();
  MaxProcesses = options.threads.value_or(static_cast<std::int32_t>(platform::Thread::HardwareConcurrency()));
  if (MaxWaitTime.load() <= 0) MaxWaitTime = kDefaultMaxWaitTime;
  if (MaxBuildTries.load() <= 0) MaxBuildTries = kDefaultMaxBuildTries;
  if (options.generations) doc.settings.MaxGens = *options.generations;
  SetFixedWorkerSeed(options.seed);

  EngineOperations ops(std::make_unique<EngineEvaluation>());
  ProgressSink sink(doc);
  RunController controller(doc, ops, &sink);
  std::signal(SIGINT, OnInterrupt);
  const RunClock clock;
  switch (kind) {
    case RunKind::Build: controller.StartBuild(0, clock); break;
    case RunKind::Evaluate: controller.StartEvaluation(doc.showBuildResults != 0, 0, true, clock); break;
    case RunKind::Significance: controller.StartSignificance(clock); break;
  }
  bool cancelled = false;
  while (controller.Running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (interrupted.exchange(0) != 0) {
      cancelled = true;
      controller.Cancel();
    }
    PrintWaitingMessages();
    std::int32_t generation = 0;
    const std::wstring line = sink.TakeLine(generation);
    if (!line.empty()) ShowProgress(line, generation, doc.settings.MaxGens);
  }
  controller.Wait();
  std::signal(SIGINT, SIG_DFL);
  PrintWaitingMessages();
  EndProgress();
  PrintResults(doc);
  const bool saved = SaveProject(doc, project);
  if (cancelled) return kExitCancelled;
  if (!saved) return kExitFailed;
  const bool failed = kind == RunKind::Build ? doc.buildResults.members.count == 0 : controller.Stopped() != 0;
  return failed ? kExitFailed : kExitCompleted;
}
