// The significance test: how often each published strategy beats the best of a
// sample of random strategies as large as the build examined.

#include <vector>

#include "build/Drivers.h"
#include "build/GPPopulation.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "files/CVarkelDoc.h"
#include "files/RunParams.h"
#include "files/RunSupport.h"
#include "platform/Timeout.h"
#include "platform/WideString.h"

namespace {

constexpr double kTesting = 2.0;  // during a test a value holds 2 + samples beaten

// The sample loop asks this both before and after each sample, so a cancelled run and one that has
// run out of memory end by the same path.
bool Stopping(GPPopulation& population) {
  return population.cancelEvent.IsSet() || MemoryExceededFlag.load(std::memory_order_relaxed) != 0;
}

}  // namespace

void CalcSignificance(RunParams* params) {
  RunParams& p = *params;
  CVarkelDoc& doc = *p.document;
  *p.stopped = 0;
  GlobalStopFlag = 0;
  const std::int32_t samples = p.settings->SigTestSamples;
  // Leaves before any significance value is touched, so a run with no samples keeps the earlier
  // results as they were.
  if (samples <= 0) return;
  PostOutputMessage(
      platform::FormatW(L"Calculating significance of all strategies over %d samples.", samples), kProgressText);

  // These pointers are followed again under later locks, so both member lists must keep their
  // elements in place until the run ends.
  std::vector<GPGenome*> tested;
  {
    ResultsLockScope lock(doc);
    for (GPGenome& member : doc.buildResults.members) {
      member.Results.significance = kTesting;
      tested.push_back(&member);
    }
    for (GPGenome& member : doc.topResults.members) {
      // Build members are all tested afresh, but a top strategy only while its value is negative,
      // the mark for no result; a finished figure is kept.
      if (member.Results.significance < 0.0) {
        member.Results.significance = kTesting;
        tested.push_back(&member);
      }
    }
  }

  // The sample size is a local: the settings' population size stays the build's.
  GPSettings sampleSettings = *p.settings;
  const GPPopulation& results = doc.buildResults;
  // With generationCount 9, rebuildCount 0 and 100 members, each sample draws (9 + 0 + 1) * 100 =
  // 1000 strategies.
  sampleSettings.PopSize = (results.generationCount + results.rebuildCount + 1) * results.members.count;
  PostOutputMessage(
      platform::FormatW(L"Each sample consists of %d randomly generated strategies.", sampleSettings.PopSize),
      kProgressText);
  p.markets->ComputeIdealTrades(sampleSettings, doc.metrics);

  std::int32_t completed = 0;
  for (std::int32_t j = 1; j <= samples; ++j) {
    if (Stopping(*p.population)) {
      *p.stopped = 1;
      p.population->cancelEvent.Set();
      break;
    }
    PostOutputMessage(platform::FormatW(L"Calculating sample %d of sampling distribution...", j), kProgressText);
    const double best = RunSignificanceTest(*p.population, *p.markets, sampleSettings, *p.ops);
    // A stop during the sample drops it: it is neither compared nor counted, so the divisor below
    // matches the comparisons really made.
    if (Stopping(*p.population)) {
      *p.stopped = 1;
      p.population->cancelEvent.Set();
      break;
    }
    // Locked for each sample's comparisons only, which leaves the document free while the next
    // sample is computed.
    ResultsLockScope lock(doc);
    for (GPGenome* member : tested) {
      // Strictly greater: a strategy that only equals the sample's best has not beaten it.
      if (member->Results.fitness[3] > best) member->Results.significance += 1.0;
    }
    ++completed;
  }

  {
    ResultsLockScope lock(doc);
    for (GPGenome* member : tested) {
      // A strategy that beat 180 of 200 samples holds 182 here and ends at (182 - 2) / 200 = 0.9.
      // With no sample completed it gets -1, which lets a later run pick up the top strategies
      // again.
      member->Results.significance = completed == 0 ? -1.0 : (member->Results.significance - kTesting) / completed;
    }
    if (completed > 0) doc.modified = true;
  }
  PostOutputMessage(
      platform::FormatW(L"Done calculating statistical significance of strategies over %d samples.", completed),
      kProgressText);
}

// Frees the population's working storage before the frame is told of new values, and reports the
// end of the run last, even when there was no document to test.
int SignificanceThreadProc(RunParams* params) {
  if (params->startEvent != nullptr) params->startEvent->Wait(platform::kInfinite);
  if (params->document != nullptr) {
    CalcSignificance(params);
    params->population->subpops.RemoveAll();
    params->population->memberLocks.Reset(0);
    if (params->frame != nullptr) params->frame->ResultsChanged(kHintValues);
  }
  if (params->frame != nullptr) params->frame->RunFinished();
  return 0;
}
