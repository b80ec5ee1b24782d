#include "build/GPPopulation.h"

#include <algorithm>
#include <utility>

#include "core/SharedGlobals.h"

GPPopulation::GPPopulation() {
  Clear();
  timers = WorkerTimers();
  dnnBuild = 0;
}

void GPPopulation::Clear() {
  members.RemoveAll();
  ClearHistory();
  norm = FitnessNorm();
  buildTime = platform::DateTimeSpan::MakeNull();
  buildDate = platform::DateTime::MakeNull();
  generationCount = 0;
  rebuildCount = 0;
  pauseGate.Reset();
  cancelEvent.Reset();
}

void GPPopulation::Reallocate(std::int32_t n) {
  members.RemoveAll();
  members.Allocate(n);
  if (members.items != nullptr) members.count = n;
}

void GPPopulation::AddMember(const GPGenome& genome) {
  // A list filled one member at a time (each publication) grows by doubling,
  // and the members it holds move into the larger block instead of being copied.
  if (members.count == members.capacity) {
    GPArray<GPGenome> grown;
    grown.Allocate(std::max({members.growBy, 2 * members.capacity, 1}));
    if (grown.items != nullptr) {  // else Add below tries and reports the refusal
      for (std::int32_t i = 0; i < members.count; ++i) grown.items[i] = std::move(members.items[i]);
      grown.count = members.count;
      grown.growBy = members.growBy;
      members = std::move(grown);
    }
  }
  members.Add(genome);
}

void GPPopulation::ClearHistory() {
  meanTrainFitness.RemoveAll();
  meanTestFitness.RemoveAll();
  testFitnessMA.RemoveAll();
  rebuildFitnessMA.RemoveAll();
  topTestMetric.RemoveAll();
}

void GPPopulation::InitTimers() { timers.Init(MaxProcesses.load(std::memory_order_relaxed)); }

void GPPopulation::PauseTimers(std::int32_t pausing) { timers.Pause(pausing != 0, SteadyNowMs()); }
