#pragma once
// The evolving population of strategies and everything its worker drivers
// share: the members and their locks, the run's pause gate, cancel and stop
// events, the per-generation history, the fitness normalisation, the worker
// timers, the shared counters and the split into subpopulations.

#include <cstdint>

#include "build/FitnessNorm.h"
#include "build/LockedCounter.h"
#include "build/MemberLocks.h"
#include "build/SubPopData.h"
#include "build/WorkerTimers.h"
#include "core/GPArray.h"
#include "genome/GPGenome.h"
#include "platform/DateTime.h"
#include "platform/DateTimeSpan.h"
#include "platform/Event.h"
#include "platform/Serializable.h"

class GPSettings;

// Created by name like every stored class; its part of the project file is
// written by SerializePopulation (PopulationArchive.h), not by Serialize.
class GPPopulation : public platform::Serializable {
 public:
  GPArray<GPGenome> members;
  MemberLocks memberLocks;  // one per member, made free before breeding
  platform::DateTimeSpan buildTime = platform::DateTimeSpan::MakeNull();
  platform::DateTime buildDate = platform::DateTime::MakeNull();
  std::int32_t generationCount = 0;
  std::int32_t rebuildCount = 0;
  std::int32_t dnnBuild = 0;

  // Set = running. The frame clears it to pause a run and sets it to resume.
  platform::Event pauseGate{true, false};
  // Set = cancel the run. Stays set until a new run clears it, so that no poller
  // can consume a cancel that another has not seen yet.
  platform::Event cancelEvent{true, false};
  // Set by a failing worker or its driver to stop the other workers of the same
  // driver call; stays set until the next driver call clears it.
  platform::Event stopEvent{true, false};

  // One value per generation since the last (re)start.
  GPArrayF<double> meanTrainFitness, meanTestFitness, testFitnessMA, rebuildFitnessMA, topTestMetric;
  FitnessNorm norm;

  WorkerTimers timers;
  std::int32_t strict = 1;    // the evaluation driver's: a failed member stops the evaluation
  std::int32_t evalTotal = 0;  // members in the current evaluation range
  std::int32_t generation = 0;
  LockedCounter madeCount, skippedCount;
  GPArray<SubPopData> subpops;

  GPPopulation();
  GPPopulation(const GPPopulation&) = delete;
  GPPopulation& operator=(const GPPopulation&) = delete;
  const char* ClassName() const override { return "GPPopulation"; }

  // Frees the members, empties the history and normalisation, forgets the build
  // time, date and counts, and closes the pause gate and clears the cancel event.
  void Clear();
  // Discards every member and makes n default members; on refused storage there
  // are none and the array's error flag is set.
  void Reallocate(std::int32_t n);
  void ClearHistory();
  // Appends a copy of the genome; when the storage cannot grow nothing is
  // appended and the array's error flag is set.
  void AddMember(const GPGenome& genome);
  // max(1, MaxProcesses) fresh timers.
  void InitTimers();
  void PauseTimers(std::int32_t pausing);

  // The normalisation from the current members' "All Segs" values; numbers the
  // members 1..n and leaves each one's raw score as its "All Segs" fitness.
  void ComputeFitness(const GPSettings& settings);
  // Numbers the members 1..n and gives each its fitness under the normalisation.
  void RankMembers(const GPSettings& settings);
  // The mean of fitness[which] over the members; 0 without members.
  double MeanMemberMetric(std::int32_t which) const;
};
