#include "files/PublishResults.h"

#include <stdexcept>

#include "build/GPPopulation.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/GPSettings.h"
#include "files/CVarkelDoc.h"
#include "files/RunSupport.h"
#include "platform/UserPrompts.h"
#include "platform/WideString.h"

namespace {

constexpr std::uint32_t kPublishWaitMs = 1500;

bool MemoryExceeded() { return MemoryExceededFlag.load(std::memory_order_relaxed) != 0; }

// Waits for the results lock; false when the user gives this publication up.
bool TakeResultsLock(CVarkelDoc& doc) {
  while (doc.resultsLock.WaitAndReset(kPublishWaitMs) != platform::WaitResult::Signaled) {
    const int answer = platform::ShowMessageBox(L"Varkel", L"Problem saving build results. Try again?",
                                                platform::kMbYesNo, platform::kMbIconExclamation);
    if (answer != platform::kIdYes) return false;
  }
  return true;
}

void PublishTopList(const std::vector<std::int32_t>& topList, RunParams& p, CVarkelDoc& doc) {
  GPPopulation& population = *p.population;
  PostOutputMessage(platform::FormatW(L"Saving top %d members of current generation.", p.settings->NumTopStrats), 1);
  GPPopulation& results = doc.buildResults;
  results.members.RemoveAll();
  results.pauseGate.Reset();
  results.cancelEvent.Reset();
  // The count is the number copied: a copy stopped by exhausted memory leaves no
  // blank strategies behind it.
  for (const std::int32_t index : topList) {
    if (MemoryExceeded()) break;
    GPGenome& member = population.members[index];
    member.CreatedTime = RunNow(p.clock);
    WriteStrategyCode(member, doc.pathName);
    const std::int32_t before = results.members.count;
    results.AddMember(member);
    if (results.members.count == before) break;
  }
}

void PublishTopStrategies(RunParams& p, CVarkelDoc& doc) {
  doc.topResultsChanged = 0;
  GPPopulation& population = *p.population;
  if (p.settings->TopConds.count < 1) return;
  for (GPGenome& member : population.members) {
    if (MemoryExceeded()) break;
    if (!MeetsTopConditions(member, *p.settings)) continue;
    bool known = false;
    for (std::int32_t k = doc.topResults.members.count - 1; k >= 0 && !known; --k) {
      known = doc.topResults.members[k].HasSameResults(member) != 0;
    }
    if (known) continue;
    member.CreatedTime = RunNow(p.clock);
    WriteStrategyCode(member, doc.pathName);
    doc.topResults.AddMember(member);
    doc.topResultsChanged = 1;
  }
}

}  // namespace

void PublishGenerationResults(const std::vector<std::int32_t>& topList, RunParams* params) {
  RunParams& p = *params;
  CVarkelDoc& doc = *p.document;
  if (!TakeResultsLock(doc)) return;
  GPPopulation& population = *p.population;
  GPPopulation& results = doc.buildResults;
  results.meanTrainFitness = population.meanTrainFitness;
  results.meanTestFitness = population.meanTestFitness;
  results.testFitnessMA = population.testFitnessMA;
  results.rebuildFitnessMA = population.rebuildFitnessMA;
  results.topTestMetric = population.topTestMetric;

  bool publishTop = true;
  if (p.settings->SaveBestTestGen != 0) {
    const double latest = population.meanTestFitness.count > 0
                              ? population.meanTestFitness[population.meanTestFitness.count - 1]
                              : 0.0;
    publishTop = latest > *p.bestTestFitness;
    if (publishTop) *p.bestTestFitness = latest;
  }
  if (publishTop) PublishTopList(topList, p, doc);
  PublishTopStrategies(p, doc);

  const platform::DateTime now = RunNow(p.clock);
  *p.endTime = now;
  *p.elapsed = RunElapsed(now, *p.startTime, p.priorElapsed);
  results.buildTime = *p.elapsed;
  results.buildDate = now;
  results.generationCount = *p.generationCounter;
  results.rebuildCount = *p.rebuildCounter;
  doc.modified = true;

  bool saved = false;
  if (p.autoSave != 0) {
    // Saved beside the file and put in place whole; a failure costs this save
    // only, never the run or the previous file.
    try {
      if (doc.pathName.empty()) throw std::runtime_error("no path");
      SaveProjectFile(doc, doc.pathName);
      saved = true;
    } catch (...) {
      PostOutputMessage(L"Unable to save project file.", 1);
    }
  }
  doc.resultsLock.Set();
  if (saved) PostOutputMessage(L"Project file saved.", 1);
}
