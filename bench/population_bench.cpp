// One generation of a population of 500 on one market of 5,000 daily bars, with
// 1, 2, 4 and 8 workers. The genome operators are the real ones; the evaluation
// is a stand-in of fixed cost per strategy (eight running averages over the
// bars in the worker's own workspace), so the figures show what the drivers add
// around an evaluation and how they scale. BM_EvaluationAlone gives the cost of
// the stand-in evaluation without the drivers, per strategy, on one thread and
// on several threads at once.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "build/Drivers.h"
#include "build/EngineOperations.h"
#include "build/GPPopulation.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "genome/GPGenome.h"
#include "genome/MutationRates.h"
#include "genome/RandomStrategy.h"
#include "platform/Random.h"
#include "rules/NodeDescTable.h"

namespace {

constexpr std::int32_t kBars = 5000;
constexpr std::int32_t kMembers = 500;
constexpr std::int32_t kAverages = 8;

std::vector<double>& Closes() {
  static std::vector<double> closes = [] {
    std::vector<double> c(kBars);
    double price = 100.0;
    for (std::int32_t i = 0; i < kBars; ++i) {
      price *= 1.0 + 0.01 * std::sin(i * 0.37) + 0.002 * std::cos(i * 1.3);
      c[static_cast<std::size_t>(i)] = price;
    }
    return c;
  }();
  return closes;
}

// The stand-in: per strategy, eight exponential averages over every bar, with
// periods taken from the strategy, into the slot's workspace; the result is the
// "net profit" of a crossing rule.
double StandInEvaluation(const GPGenome& genome, std::vector<double>& workspace) {
  const std::vector<double>& closes = Closes();
  double profit = 0.0;
  for (std::int32_t k = 0; k < kAverages; ++k) {
    const std::int32_t period = 2 + (genome.LongEntryTree.count * 7 + k * 13) % 60;
    const double alpha = 2.0 / (period + 1.0);
    double average = closes[0];
    for (std::int32_t i = 0; i < kBars; ++i) {
      average += alpha * (closes[static_cast<std::size_t>(i)] - average);
      workspace[static_cast<std::size_t>(i)] = average;
    }
    for (std::int32_t i = 1; i < kBars; ++i) {
      if (closes[static_cast<std::size_t>(i)] > workspace[static_cast<std::size_t>(i)]) {
        profit += closes[static_cast<std::size_t>(i)] - closes[static_cast<std::size_t>(i - 1)];
      }
    }
  }
  return profit;
}

class StandInBinding final : public EvaluationBinding {
 public:
  bool Prepare(const GPMarkets&, std::int32_t slots) override {
    while (static_cast<std::int32_t>(workspaces_.size()) < slots) workspaces_.emplace_back(kBars);
    return true;
  }
  std::int32_t Evaluate(GPGenome& genome, const GPGenome*, const GPMarkets&, std::int32_t, bool,
                        const WorkerRun& run, BuildRetErr&) override {
    const double profit = StandInEvaluation(genome, workspaces_[static_cast<std::size_t>(run.slot)]);
    for (std::int32_t s = 0; s < kSegmentCount; ++s) genome.Results.metrics[static_cast<std::size_t>(s)].values[0] = profit;
    return 1;
  }
  std::int32_t EvaluateNeuralNet(GPGenome&, const GPMarkets&, const GPSettings&, const WorkerRun&,
                                 BuildRetErr&) override {
    return 1;
  }

 private:
  std::vector<std::vector<double>> workspaces_;
};

struct Setup {
  GPSettings settings;
  GPMarkets markets;
  GPPopulation population;
  EngineOperations ops{std::make_unique<StandInBinding>()};

  Setup() {
    NodeDescTable.Rebuild(kCurrentNodeSchema, settings, true);
    MarketData market;
    market.used = 1;
    market.barType = 1;
    market.symbol.Symbol = L"ES";
    markets.markets.Add(market);
    markets.UpdateIncluded();
    settings.PopSize = kMembers;
    settings.Objectives.RemoveAll();
    settings.Objectives.Add(BuildObjective{0, 1, 1.0});

    MaxProcesses = 8;
    MaxWaitTime = kDefaultMaxWaitTime;
    MaxBuildTries = kDefaultMaxBuildTries;
    population.InitTimers();
    population.pauseGate.Set();
    ops.PrepareRun(markets, 1);
    platform::SeedRand(7);
    population.Reallocate(kMembers);
    std::vector<double> workspace(kBars);
    for (std::int32_t i = 0; i < kMembers; ++i) {
      GPGenome& member = population.members[i];
      member.BuildSettings = settings;
      member.MemberNumber = i + 1;
      InitMutationRates(member.MutationRates);
      BuildRetErr error;
      CreateRandomStrategy(member, markets, error, [&](GPGenome& made, BuildRetErr&) {
        const double profit = StandInEvaluation(made, workspace);
        for (std::int32_t s = 0; s < kSegmentCount; ++s) made.Results.metrics[static_cast<std::size_t>(s)].values[0] = profit;
        return 1;
      });
    }
    population.ComputeFitness(settings);
    population.RankMembers(settings);
    DiscardOutputMessages();
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void BM_Generation(benchmark::State& state) {
  Setup& setup = Shared();
  MaxProcesses = static_cast<std::int32_t>(state.range(0));
  std::int32_t g = 0;
  for (auto _ : state) {
    if (BreedGeneration(setup.population, g++, nullptr, setup.markets, setup.settings, setup.ops) != 1) {
      std::wstring why;
      DrainOutputMessages([&](const std::wstring& text) { why = text; });
      state.SkipWithError(("generation failed: " + std::string(why.begin(), why.end())).c_str());
      break;
    }
    state.PauseTiming();
    DiscardOutputMessages();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_Generation)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EvaluationAlone(benchmark::State& state) {
  Setup& setup = Shared();
  std::vector<double> workspace(kBars);
  std::int32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(StandInEvaluation(setup.population.members[i], workspace));
    i = (i + 1) % kMembers;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluationAlone)->Unit(benchmark::kMicrosecond);
// The same on 1 to 8 threads at once, outside the drivers: the machine's own
// scaling, against which the drivers' scaling is to be read.
BENCHMARK(BM_EvaluationAlone)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
