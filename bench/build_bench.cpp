// Whole builds as the program runs them: a project of one market of 5,000 daily
// bars, population 500, 10 generations, on 1, 2, 4 and 8 worker threads. The
// counters give the strategies evaluated per second in all and per thread, to
// set beside the evaluation benchmark and to read the scaling from.
//
// The build's bred strategies trade more than random ones, so each of their
// evaluations costs more than one in the evaluation benchmark. To compare like
// with like, the final population is evaluated once more afterwards on one
// thread through the same evaluation the build uses, with no breeding,
// publication or worker threads: `own_evals_per_s` is that rate,
// `machinery_pct` the share of the build's time per strategy and thread that
// is not evaluation at that rate, and `machinery_cpu_pct` the same share of
// processor time, which a loaded machine disturbs less. Inside the build the
// evaluations are counted and timed as well: `evals_per_strategy` (strategies
// made again and duplicates replaced cost evaluations the strategy count does
// not show), `cpu_ms_per_build_eval`, and `outside_eval_cpu_pct`, the build's
// processor time spent outside evaluation, measured in the same run.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "build/EngineEvaluation.h"
#include "build/EngineOperations.h"
#include "build/GPPopulation.h"
#include "build/WorkerSeeds.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "files/NewProject.h"
#include "files/RunController.h"
#include "platform/DateTime.h"
#include "platform/Event.h"

namespace {

constexpr int kBars = 5000;
constexpr int kPopulation = 500;
constexpr int kGenerations = 10;

// A file removed again when the program ends.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The rows of a made-up daily series in the program's own CSV layout.
void WritePriceRows(std::ofstream& out) {
  out << "Date,Open,High,Low,Close,Volume\n";
  platform::DateTime day(2000, 1, 3);
  for (int i = 0; i < kBars; ++i) {
    while (day.GetDayOfWeek() == 1 || day.GetDayOfWeek() == 7) day = platform::DateTime(day.Value() + 1);
    const double c = 1000.0 + 80.0 * std::sin(i / 17.0) + 30.0 * std::sin(i / 5.3) + 0.02 * i;
    const double o = c - 6.0 * std::cos(i / 3.1);
    char line[128];
    std::snprintf(line, sizeof line, "%02d/%02d/%04d,%.2f,%.2f,%.2f,%.2f,%d\n", day.GetMonth(), day.GetDay(),
                  day.GetYear(), o, std::max(o, c) + 4.0, std::min(o, c) - 4.0, c, 1000 + i % 700);
    out << line;
    day = platform::DateTime(day.Value() + 1);
  }
}

// The price file's name is the same in every process: the project keeps the
// path, and the digest of one process must match the next one's. Another
// benchmark process that ends removes it, so it is written again whenever it
// is missing: beside it first and then put in place whole, so that no process
// reads half of it.
void WritePriceFile(const std::filesystem::path& path) {
  std::filesystem::path part = path;
  part += "." + std::to_string(::getpid());
  {
    std::ofstream out(part);
    WritePriceRows(out);
  }
  std::error_code ignored;
  std::filesystem::rename(part, path, ignored);
  std::filesystem::remove(part, ignored);
}

// The price file, written when it is missing and removed when the program ends.
const std::filesystem::path& PriceFile() {
  static const TemporaryFile file(std::filesystem::temp_directory_path() / "varkel-build-bench-prices.txt");
  std::error_code ignored;
  if (!std::filesystem::exists(file.path(), ignored)) WritePriceFile(file.path());
  return file.path();
}

platform::DateTime FixedClock() { return platform::DateTime(2026, 12, 14, 12, 0, 0); }

double ProcessCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// FNV-1a over the bytes of the project the build leaves, saved to a file.
std::uint64_t SavedProjectDigest(CVarkelDoc& doc) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("varkel-build-bench-" + std::to_string(::getpid()) + ".gpstrat");
  const TemporaryFile saved(file);
  SaveProjectFile(doc, file);
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::uint64_t hash = 1469598103934665603ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

double ThreadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The build's evaluation, counting the calls and the processor time spent in
// them on every worker thread.
class TimedEvaluation final : public EvaluationBinding {
 public:
  bool Prepare(const GPMarkets& markets, std::int32_t slots) override { return inner_.Prepare(markets, slots); }
  std::int32_t Evaluate(GPGenome& genome, const GPGenome* reference, const GPMarkets& markets, std::int32_t mode,
                        bool creating, const WorkerRun& run, BuildRetErr& error) override {
    const double start = ThreadCpuSeconds();
    const std::int32_t result = inner_.Evaluate(genome, reference, markets, mode, creating, run, error);
    nanoseconds_.fetch_add(static_cast<std::int64_t>((ThreadCpuSeconds() - start) * 1e9), std::memory_order_relaxed);
    calls_.fetch_add(1, std::memory_order_relaxed);
    return result;
  }
  std::int32_t EvaluateNeuralNet(GPGenome& genome, const GPMarkets& markets, const GPSettings& settings,
                                 const WorkerRun& run, BuildRetErr& error) override {
    return inner_.EvaluateNeuralNet(genome, markets, settings, run, error);
  }
  std::int64_t Calls() const { return calls_.load(); }
  double CpuSeconds() const { return static_cast<double>(nanoseconds_.load()) / 1e9; }

 private:
  EngineEvaluation inner_;
  std::atomic<std::int64_t> calls_{0};
  std::atomic<std::int64_t> nanoseconds_{0};
};

// Evaluates every member of the population once more, in place, on this thread
// through the build's own evaluation; the wall and processor seconds it took.
struct EvaluationTime {
  double seconds = 0.0;
  double cpuSeconds = 0.0;
  std::int32_t evaluated = 0;
};

EvaluationTime EvaluateOnOneThread(GPPopulation& population, const GPMarkets& markets, GenomeOperations& ops) {
  EvaluationTime time;
  if (!ops.PrepareRun(markets, 1)) return time;
  platform::Event stop(true, false);
  platform::Event cancel(true, false);
  platform::Event gate(true, true);
  WorkerRun run;
  run.stopEvent = &stop;
  run.cancelEvent = &cancel;
  run.pauseGate = &gate;
  ops.BeginWorker(run);
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ThreadCpuSeconds();
  for (GPGenome& member : population.members) {
    BuildRetErr error;
    if (ops.Evaluate(member, nullptr, markets, kEvalExisting, run, error) != 0) ++time.evaluated;
  }
  time.cpuSeconds = ThreadCpuSeconds() - cpuStart;
  time.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return time;
}

void BM_Build(benchmark::State& state) {
  const auto threads = static_cast<std::int32_t>(state.range(0));
  MaxProcesses = threads;
  if (MaxWaitTime.load() <= 0) MaxWaitTime = kDefaultMaxWaitTime;
  if (MaxBuildTries.load() <= 0) MaxBuildTries = kDefaultMaxBuildTries;
  SetFixedWorkerSeed(20261214);
  double seconds = 0.0;
  double cpuSeconds = 0.0;
  std::uint64_t digest = 0;
  EvaluationTime own;
  std::int64_t buildEvaluations = 0;
  double buildEvaluationCpu = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    CVarkelDoc doc;
    std::wstring error;
    if (!NewProjectFromFiles(doc, {PriceFile()}, error)) {
      state.SkipWithError("the price file could not be read");
      return;
    }
    doc.settings.PopSize = kPopulation;
    doc.settings.MaxGens = kGenerations;
    auto timed = std::make_unique<TimedEvaluation>();
    TimedEvaluation& evaluation = *timed;
    EngineOperations ops(std::move(timed));
    RunController controller(doc, ops, nullptr);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    controller.StartBuild(0, FixedClock);
    while (controller.Running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      DrainOutputMessages([](const std::wstring&) {});
    }
    controller.Wait();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds += ProcessCpuSeconds() - cpuStart;
    DrainOutputMessages([](const std::wstring&) {});
    state.PauseTiming();
    buildEvaluations += evaluation.Calls();
    buildEvaluationCpu += evaluation.CpuSeconds();
    if (threads == 1) digest = SavedProjectDigest(doc);
    const EvaluationTime again = EvaluateOnOneThread(controller.WorkingPopulation(), controller.WorkingMarkets(), ops);
    own.seconds += again.seconds;
    own.cpuSeconds += again.cpuSeconds;
    own.evaluated += again.evaluated;
    state.ResumeTiming();
  }
  const double strategies = static_cast<double>(kPopulation) * (kGenerations + 1) * state.iterations();
  state.counters["strategies_per_s"] = strategies / seconds;
  state.counters["per_thread"] = strategies / seconds / threads;
  state.counters["cpu_ms_per_strategy"] = cpuSeconds * 1000.0 / strategies;
  if (own.evaluated > 0 && own.seconds > 0.0) {
    const double ownRate = own.evaluated / own.seconds;
    state.counters["own_evals_per_s"] = ownRate;
    state.counters["cpu_ms_per_own_eval"] = own.cpuSeconds * 1000.0 / own.evaluated;
    // Per thread, the build's time per strategy beside one evaluation's.
    state.counters["machinery_pct"] = 100.0 * (1.0 - strategies / seconds / threads / ownRate);
    state.counters["machinery_cpu_pct"] = 100.0 * (1.0 - own.cpuSeconds / own.evaluated / (cpuSeconds / strategies));
  }
  // Inside the build: evaluations made per strategy counted (random strategies
  // made again, duplicates replaced), their processor time per call, and the
  // share of the build's processor time spent outside them.
  if (buildEvaluations > 0) {
    state.counters["evals_per_strategy"] = static_cast<double>(buildEvaluations) / strategies;
    state.counters["cpu_ms_per_build_eval"] = buildEvaluationCpu * 1000.0 / static_cast<double>(buildEvaluations);
    state.counters["outside_eval_cpu_pct"] = 100.0 * (1.0 - buildEvaluationCpu / cpuSeconds);
  }
  if (threads == 1) {
    char text[40];
    std::snprintf(text, sizeof text, "project %016llx", static_cast<unsigned long long>(digest));
    state.SetLabel(text);
  }
}
BENCHMARK(BM_Build)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
