#include "files/PublishResults.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "build/GPPopulation.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/GPSettings.h"
#include "files/CVarkelDoc.h"
#include "files/RunSupport.h"
#include "platform/Thread.h"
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

// Gives "Build Results" exactly n members, keeping the members it holds and
// their storage: the copies of the next top list then reuse the blocks of the
// last one's trade lists and curves instead of asking for new ones. False when
// storage was refused (it then holds none).
bool SizeResultMembers(GPPopulation& results, std::int32_t n) {
  GPArray<GPGenome>& members = results.members;
  if (members.items == nullptr || members.capacity < n) {
    members.RemoveAll();
    members.Allocate(n);
    if (n > 0 && members.items == nullptr) return false;
  }
  members.count = n;
  return true;
}

// Entry k of the list: the member gets its stamp and fresh code and is copied
// into slot k. False (nothing copied) once memory has run out or the copy failed.
bool PublishEntry(GPGenome& member, const platform::DateTime& stamp, GPGenome& slot, const std::wstring& path) {
  if (MemoryExceeded()) return false;
  try {
    member.CreatedTime = stamp;
    WriteStrategyCode(member, path);
    slot = member;
  } catch (...) {  // storage refused while writing or copying
    return false;
  }
  return true;
}

// Writing the code and copying are the costly part of a publication, and the
// breeding workers are idle meanwhile: the entries are shared among up to
// MaxProcesses threads (the build thread alone for one). Every entry touches only
// its own member and its own slot.
void PublishEntries(const std::vector<std::int32_t>& topList, const std::vector<platform::DateTime>& stamps,
                    GPPopulation& population, GPPopulation& results, const std::wstring& path,
                    std::vector<char>& copied) {
  const std::int32_t n = static_cast<std::int32_t>(topList.size());
  std::atomic<std::int32_t> next{0};
  const auto work = [&] {
    for (std::int32_t k = next.fetch_add(1, std::memory_order_relaxed); k < n;
         k = next.fetch_add(1, std::memory_order_relaxed)) {
      const std::size_t e = static_cast<std::size_t>(k);
      copied[e] = PublishEntry(population.members[topList[e]], stamps[e], results.members[k], path) ? 1 : 0;
    }
  };
  const std::int32_t helpers = std::min(MaxProcesses.load(std::memory_order_relaxed), n) - 1;
  std::vector<platform::Thread> threads;
  for (std::int32_t t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  for (platform::Thread& thread : threads) thread.Join();
}

void PublishTopList(const std::vector<std::int32_t>& topList, RunParams& p, CVarkelDoc& doc) {
  GPPopulation& population = *p.population;
  PostOutputMessage(platform::FormatW(L"Saving top %d members of current generation.", p.settings->NumTopStrats),
                    kProgressText);
  GPPopulation& results = doc.buildResults;
  results.pauseGate.Reset();
  results.cancelEvent.Reset();
  const std::int32_t n = static_cast<std::int32_t>(topList.size());
  if (!SizeResultMembers(results, n)) return;
  std::vector<platform::DateTime> stamps;
  stamps.reserve(topList.size());
  for (std::int32_t k = 0; k < n; ++k) stamps.push_back(RunNow(p.clock));
  std::vector<char> copied(topList.size(), 0);
  PublishEntries(topList, stamps, population, results, doc.pathName, copied);
  // The count is the number copied in list order: a copy stopped by exhausted
  // memory leaves no blank strategies behind it.
  std::int32_t count = 0;
  while (count < n && copied[static_cast<std::size_t>(count)] != 0) ++count;
  results.members.count = count;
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
  if (saved) PostOutputMessage(L"Project file saved.", kProgressText);
}
