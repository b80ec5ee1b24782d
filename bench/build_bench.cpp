// Whole builds as the program runs them: a project of one market of 5,000 daily
// bars, population 500, 10 generations, on 1, 2, 4 and 8 worker threads. The
// counters give the strategies evaluated per second in all and per thread, to
// set beside the evaluation benchmark and to read the scaling from.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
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
#include "build/WorkerSeeds.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "files/NewProject.h"
#include "files/RunController.h"
#include "platform/DateTime.h"

namespace {

constexpr int kBars = 5000;
constexpr int kPopulation = 500;
constexpr int kGenerations = 10;

// The price file, removed again when the program ends.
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

// A made-up daily series in the program's own CSV layout, written once. Its
// name is the same in every process: the project keeps the path, and the
// digest of one process must match the next one's.
const std::filesystem::path& PriceFile() {
  static const TemporaryFile file([] {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "varkel-build-bench-prices.txt";
    std::ofstream out(path);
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
    return path;
  }());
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

void BM_Build(benchmark::State& state) {
  const auto threads = static_cast<std::int32_t>(state.range(0));
  MaxProcesses = threads;
  if (MaxWaitTime.load() <= 0) MaxWaitTime = kDefaultMaxWaitTime;
  if (MaxBuildTries.load() <= 0) MaxBuildTries = kDefaultMaxBuildTries;
  SetFixedWorkerSeed(20261214);
  double seconds = 0.0;
  double cpuSeconds = 0.0;
  std::uint64_t digest = 0;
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
    EngineOperations ops(std::make_unique<EngineEvaluation>());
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
    if (threads == 1) digest = SavedProjectDigest(doc);
    state.ResumeTiming();
  }
  const double strategies = static_cast<double>(kPopulation) * (kGenerations + 1) * state.iterations();
  state.counters["strategies_per_s"] = strategies / seconds;
  state.counters["per_thread"] = strategies / seconds / threads;
  state.counters["cpu_ms_per_strategy"] = cpuSeconds * 1000.0 / strategies;
  if (threads == 1) {
    char text[40];
    std::snprintf(text, sizeof text, "project %016llx", static_cast<unsigned long long>(digest));
    state.SetLabel(text);
  }
}
BENCHMARK(BM_Build)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
