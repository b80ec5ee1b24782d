// varkel-cli build / evaluate / significance: the program's own run commands
// without a window. A line per generation shows the progress, Ctrl-C is the
// Cancel command, and the project is saved at the end with what was published.
// A run that failed, or could not read its price data, leaves the project file
// as it was.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "build/EngineEvaluation.h"
#include "build/EngineOperations.h"
#include "build/WorkerSeeds.h"
#include "cli/Cli.h"
#include "cli/CliInterrupt.h"
#include "cli/CliPrompts.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "files/RunController.h"
#include "platform/Thread.h"
#include "platform/WideString.h"
#include "results/MetricTable.h"

namespace {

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
    pending_.push_back({platform::FormatW(L"Generation %d of %d: best fitness %.4f, %.0f strategies per second",
                                          gens, doc_.settings.MaxGens, best, perSecond),
                        gens});
  }
  void RunFinished() override {}
  struct Line {
    std::wstring text;
    std::int32_t generation = 0;
  };
  // The progress lines waiting to be printed, after the messages that led to
  // them: every generation keeps its line even when several end between polls.
  std::vector<Line> TakeLines() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Line> lines;
    lines.swap(pending_);
    return lines;
  }

 private:
  CVarkelDoc& doc_;
  std::mutex mutex_;
  std::chrono::steady_clock::time_point last_;
  std::vector<Line> pending_;
};

void ShowProgressLines(ProgressSink& sink, std::int32_t total) {
  for (const ProgressSink::Line& line : sink.TakeLines()) ShowProgress(line.text, line.generation, total);
}

// The fittest members on the build data, best first, each under the number
// that --strategy takes.
void PrintResults(CVarkelDoc& doc) {
  const GPPopulation& results = doc.buildResults;
  std::vector<std::int32_t> order(static_cast<std::size_t>(results.members.count));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    return results.members[a].Results.fitness[ResultTrain] > results.members[b].Results.fitness[ResultTrain];
  });
  if (order.size() > 10) order.resize(10);
  std::printf("\nBuild Results: the %zu fittest of %d strategies (fitness on the build data, the rest on all data)\n",
              order.size(), results.members.count);
  std::printf("%4s  %10s  %14s  %10s  %10s\n", "#", "Fitness", platform::ToUtf8(MetricName(0)).c_str(),
              platform::ToUtf8(MetricName(1)).c_str(), "Signif.");
  for (const std::int32_t i : order) {
    const GPGenome& g = results.members[i];
    const GPArrayF<double>& all = g.Results.metrics[ResultAllSegs].values;
    std::printf("%4d  %10.4f  %14.2f  %10.0f  %10.3f\n", i + 1, g.Results.fitness[ResultTrain],
                all.count > 0 ? all[0] : 0.0, all.count > 1 ? all[1] : 0.0, g.Results.significance);
  }
  std::fflush(stdout);
}

// Why the command has nothing to run on; empty when it has.
std::wstring NothingToRun(const CVarkelDoc& doc, RunKind kind) {
  const bool inBuild = doc.showBuildResults != 0;
  if (kind == RunKind::Evaluate && (inBuild ? doc.buildResults : doc.topResults).members.count == 0)
    return std::wstring(L"the project holds no strategies in ") + (inBuild ? L"Build Results" : L"Top Results") +
           L" to evaluate";
  // The test's samples are as large as the build that made Build Results.
  if (kind == RunKind::Significance && doc.buildResults.members.count == 0)
    return L"the project holds no strategies in Build Results to test for significance";
  return {};
}

// How the run ended; a significance test that started had its price data.
RunOutcome Outcome(const RunController& controller, RunKind kind) {
  if (kind != RunKind::Significance) return controller.Outcome();
  return controller.Stopped() != 0 ? RunOutcome::Failed : RunOutcome::Completed;
}

const wchar_t* RunName(RunKind kind) {
  switch (kind) {
    case RunKind::Build: return L"build";
    case RunKind::Evaluate: return L"evaluation";
    case RunKind::Significance: return L"significance test";
  }
  return L"run";
}

}  // namespace

int RunProject(const std::string& project, RunKind kind, const RunOptions& options) {
  CVarkelDoc doc;
  if (!OpenProject(doc, project)) return kExitBadInput;
  if (const std::wstring nothing = NothingToRun(doc, kind); !nothing.empty()) {
    PrintError(nothing);
    return kExitBadInput;
  }
  InstallCliPrompts();
  MaxProcesses = options.threads.value_or(static_cast<std::int32_t>(platform::Thread::HardwareConcurrency()));
  if (MaxWaitTime.load() <= 0) MaxWaitTime = kDefaultMaxWaitTime;
  if (MaxBuildTries.load() <= 0) MaxBuildTries = kDefaultMaxBuildTries;
  if (options.generations) doc.settings.MaxGens = *options.generations;
  SetFixedWorkerSeed(options.seed);

  EngineOperations ops(std::make_unique<EngineEvaluation>());
  ProgressSink sink(doc);
  RunController controller(doc, ops, &sink);
  // From here to the end of the save Ctrl-C cancels the run; it never ends the process.
  InterruptCatcher interrupts;
  const RunClock clock;
  switch (kind) {
    case RunKind::Build: controller.StartBuild(0, clock); break;
    case RunKind::Evaluate: controller.StartEvaluation(doc.showBuildResults != 0, 0, true, clock); break;
    case RunKind::Significance:
      // The test reads its markets before its thread starts: when one cannot
      // be read, nothing runs and the reader has said why.
      if (!controller.StartSignificance(clock)) {
        PrintWaitingMessages();
        PrintError(L"the significance test could not read its price data; the project file was left as it was");
        return kExitBadInput;
      }
      break;
  }
  while (controller.Running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (interrupts.NewPress()) controller.Cancel();
    PrintWaitingMessages();
    ShowProgressLines(sink, doc.settings.MaxGens);
  }
  controller.Wait();
  PrintWaitingMessages();
  ShowProgressLines(sink, doc.settings.MaxGens);
  EndProgress();
  const bool cancelled = interrupts.Interrupted();
  const RunOutcome outcome = Outcome(controller, kind);
  if (!cancelled && outcome == RunOutcome::DataNotRead) {
    PrintError(std::wstring(L"the ") + RunName(kind) +
               L" could not read its price data; the project file was left as it was");
    return kExitBadInput;
  }
  if (!cancelled && outcome == RunOutcome::Failed) {
    PrintError(std::wstring(L"the ") + RunName(kind) + L" failed; the project file was left as it was");
    return kExitFailed;
  }
  if (kind == RunKind::Build || doc.buildResults.members.count > 0) PrintResults(doc);
  // What a cancelled run published is kept; a run that changed nothing leaves the file alone.
  if (doc.modified && !SaveProject(doc, project)) return kExitFailed;
  return cancelled || interrupts.Interrupted() ? kExitCancelled : kExitCompleted;
}
