#pragma once
// What the report generators read of the open project: its two populations, the
// selection, the results lock, its markets and its path. The project document
// fills one of these for each update of a report window and each report the
// headless program writes.

#include <cstdint>
#include <string>

class CVarkelDoc;
class GPGenome;
class GPMarkets;
class GPPopulation;
namespace platform {
class Event;
}

struct ReportProject {
  GPPopulation* buildResults = nullptr;  // the "Build Results" population
  GPPopulation* topResults = nullptr;    // the "Top Results" population
  std::int32_t selectionInBuild = 1;     // 1: the selection is in Build Results, 0: in Top Results
  std::int32_t selectedBuild = -1;       // selected member of each list, -1 for none
  std::int32_t selectedTop = -1;
  platform::Event* resultsLock = nullptr;  // manual-reset event used as a lock; may be null
  const GPMarkets* buildMarkets = nullptr;
  const GPMarkets* evalMarkets = nullptr;
  std::wstring pathName;  // the project file

  // A copy of the selected strategy; false when nothing valid is selected.
  bool CopySelected(GPGenome& copy) const;
};

// The open project as the generators read it: its populations, its selection
// (the active list's selected member), its results lock, markets and path.
ReportProject ReportProjectOf(CVarkelDoc& doc);
