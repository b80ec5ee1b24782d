#include "build/GPPopulation.h"

#include <algorithm>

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
  // Growing copies every member, so a list filled one member at a time (each
  // publication) grows by doubling rather than by a fixed step.
  members.growBy = std::max(members.growBy, members.count);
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
