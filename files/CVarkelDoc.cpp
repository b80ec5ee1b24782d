/*
 * Brings the project document to its empty state, finds the selected strategy and takes over
 * loaded contents. The constructor and DeleteContents both set the three lock events, so a later
 * wait on one can succeed. Since DeleteContents frees them whoever holds them, it must not run
 * while a run is using the results.
 */
#include "files/CVarkelDoc.h"

#include <utility>

#include "build/PopulationArchive.h"

namespace {

constexpr std::int32_t kDefaultMetricCount = 20;

}  // namespace

CVarkelDoc::CVarkelDoc() {
  cloneCount = 0;
  cloneExact = 1;
  cloneParamsOnly = 1;
  cloneReplace = 0;
  // The locks start free: a document nobody has loaded yet can still be read.
  resultsLock.Set();
  viewLock.Set();
  equityLock.Set();
}

void CVarkelDoc::DeleteContents() {
  showBuildResults = 1;
  selectedBuild = selectedTop = 0;
  buildRunning = evalRunning = sigRunning = 0;
  topResultsChanged = 1;
  fileVersion = kProjectFileVersion;

  // The defaults must be in place first: the allocation below reads NumTopStrats, and the node
  // descriptors are rebuilt from these settings.
  settings.SetDefaults();
  buildMarkets.RemoveAll();
  evalMarkets.RemoveAll();

  buildResults.Clear();
  // Room for the members a build publishes, so that the first publication does not grow the array.
  buildResults.members.Allocate(settings.NumTopStrats);
  topResults.Clear();
  topResults.timers = WorkerTimers();

  // Filled only when empty, so a list the application supplied is kept.
  if (defaultMetrics.empty())
    for (std::int32_t id = 0; id < kDefaultMetricCount; ++id) defaultMetrics.push_back(id);
  metrics.RemoveAll();
  for (std::int32_t id : defaultMetrics) metrics.Add(id);

  resultsLock.Set();
  viewLock.Set();
  equityLock.Set();

  RebuildNodeDescriptors(settings);

  for (ChartObject& chart : charts) chart.Reset();
  charts.RemoveAll();
  nextChartNumber = 0;

  notes.clear();
  cloneCount = 0;
  cloneExact = 1;
  cloneParamsOnly = 1;
  cloneReplace = 0;
}

void CVarkelDoc::OnNewDocument() {
  DeleteContents();
  pathName.clear();
  modified = false;
  errorText.clear();
}

// The pointer refers into the member array itself, so it must not be kept across a change to that
// array.
GPGenome* CVarkelDoc::SelectedStrategy() {
  GPPopulation& population = showBuildResults != 0 ? buildResults : topResults;
  const std::int32_t index = showBuildResults != 0 ? selectedBuild : selectedTop;
  if (index < 0 || index >= population.members.count) return nullptr;
  return &population.members[index];
}

// Leaves the path, the modified flag, the error text, the running flags and the locks alone.
void CVarkelDoc::TakeContents(ProjectContents& loaded) {
  SwapArchivedState(buildResults, loaded.buildResults);
  SwapArchivedState(topResults, loaded.topResults);
  buildMarkets = std::move(loaded.buildMarkets);
  evalMarkets = std::move(loaded.evalMarkets);
  settings = std::move(loaded.settings);
  selectedBuild = loaded.selectedBuild;
  selectedTop = loaded.selectedTop;
  showBuildResults = loaded.showBuildResults;
  fileVersion = loaded.fileVersion;
  metrics = std::move(loaded.metrics);
  charts = std::move(loaded.charts);
  nextChartNumber = loaded.nextChartNumber;
  notes = std::move(loaded.notes);
  cloneCount = loaded.cloneCount;
  cloneExact = loaded.cloneExact;
  cloneParamsOnly = loaded.cloneParamsOnly;
  cloneReplace = loaded.cloneReplace;
  chartsAdded = loaded.chartsAdded;
}
