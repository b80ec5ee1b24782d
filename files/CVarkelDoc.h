#pragma once
// The project document: one project with its two populations of strategies
// ("Build Results" and "Top Results"), the markets and build settings, the
// user's selection, the metrics shown in the results grid, the chart records,
// the notes and the clone options. Its file is the .gpstrat project file.
//
// The document is engine code: the main window and the headless program both
// open, save and change projects through it. It owns the three locks through
// which a run's thread and the user-interface thread share its results.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "build/GPPopulation.h"
#include "core/GPArray.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "files/ChartObject.h"
#include "platform/Event.h"

class SymbolLib;
namespace platform {
class Archive;
class SettingsStore;
}

// The project layout written now, and the oldest one read.
inline constexpr std::int32_t kProjectFileVersion = 50100;
inline constexpr std::int32_t kOldestProjectFileVersion = 10000;

// What the project file holds, apart from the document's own state. A load is
// read into one of these and takes effect only when the whole file was read.
struct ProjectContents {
  GPPopulation buildResults;  // "Build Results": the fittest members of the last build
  GPPopulation topResults;    // "Top Results": strategies that met the top conditions, imports
  GPMarkets buildMarkets;
  GPMarkets evalMarkets;      // the evaluation symbols
  GPSettings settings;
  std::int32_t selectedBuild = 0;
  std::int32_t selectedTop = 0;
  std::int32_t showBuildResults = 1;  // 1: Build Results is the active list; 0: Top Results
  // The project's version: 50100 for a new project, after a load the version
  // read, until the next store; also the schema of the node-descriptor rebuild.
  std::int32_t fileVersion = kProjectFileVersion;
  GPArrayF<std::int32_t> metrics;  // metric ids shown as columns of the results grid
  GPArray<ChartObject> charts;
  std::int32_t nextChartNumber = 0;
  std::wstring notes;
  std::int32_t cloneCount = 0;       // "Number of copies:"
  std::int32_t cloneExact = 1;       // 1 "Exact copies", 0 "Randomly mutate:"
  std::int32_t cloneParamsOnly = 1;  // 1 "Parameter values only", 0 "Parameters plus logic"
  std::int32_t cloneReplace = 0;     // 0 add, 1 replace least fit, 2 negative tournament
  std::int32_t chartsAdded = 0;      // AddChartMarket added a chart since the last load began
};

class CVarkelDoc : public ProjectContents {
 public:
  std::int32_t buildRunning = 0;
  std::int32_t evalRunning = 0;  // an evaluation or significance run
  std::int32_t sigRunning = 0;
  // Auto-reset events used as locks (wait, work, set): the two populations and
  // whatever a run publishes; the refresh of the result panes; the drawing of
  // the equity-curve pane. DeleteContents makes them free.
  platform::Event resultsLock{false, false};
  platform::Event viewLock{false, false};
  platform::Event equityLock{false, false};
  std::int32_t topResultsChanged = 1;  // Top Results changed since the panes last showed it

  // The application's default metric list, which a new project shows; the ids 0
  // to 19 when empty.
  std::vector<std::int32_t> defaultMetrics;
  std::wstring pathName;   // the project's file; empty for a new project
  bool modified = false;   // changed since the last open or save
  std::wstring errorText;  // why the last open failed; empty after a good one

  CVarkelDoc();
  CVarkelDoc(const CVarkelDoc&) = delete;
  CVarkelDoc& operator=(const CVarkelDoc&) = delete;

  // Empties the project: default settings, no markets, empty populations, the
  // default metrics, no charts, empty notes, the clone defaults; frees the locks.
  void DeleteContents();
  // DeleteContents, no path, not modified.
  void OnNewDocument();

  // Stores the current layout. Loading reads every layout from 10000 to 50100
  // into contents of its own and converts it to the current data model; only a
  // whole file replaces this document's contents. A failure posts "Data not
  // read. Incompatible file or version." (a version outside 10000 to 50100 or a
  // file the system cannot read) or "Data not read. Incompatible file
  // contents.", sets errorText and throws ArchiveException; the document stays
  // as it was.
  void Serialize(platform::Archive& archive);

  // The selected strategy: member selectedBuild of Build Results while it is the
  // active list, else member selectedTop of Top Results; null when the index
  // lies outside the members.
  GPGenome* SelectedStrategy();

  // ---- Exports of the selected strategy (files chosen by the user) ----
  // Its trade list, as comma-separated text; no rows without a selected strategy.
  void SaveTradesToCSV();
  // Its equity curve, as comma-separated text.
  void SaveEquityCurveToCSV();
  // Its code as a NinjaScript (.cs) or MQL4 (.mq4) source file, written anew from
  // its rules (never the code text a file brought along). The NinjaScript save
  // starts in the folder remembered in `settings` ("NinjaStratPath" for
  // NinjaTrader 7, "Ninja8StratPath" for 8), else in the platform's strategy
  // folder under the documents folder, and remembers the folder chosen.
  void SaveNinjaScriptStrategy(platform::SettingsStore& settings);
  void SaveMT4Strategy();
  // Its trades as the trade-analysis product's .pnr file and the trades text
  // file that file names. Nothing is written without a selected strategy.
  void SaveTradesToPNR();

  // ---- Strategies added without a build ----
  // Each returns the hint of the results-changed notice the main window then
  // handles (kHintMembers, or kHintCloneToTop for exact clones), or -1 when the
  // populations did not change.
  // Import Strategies: up to 500 strategy files chosen by the user, appended to
  // the active list. Allowed while a build is paused: the appends wait for the
  // results lock, and the node descriptors are left as the run made them.
  std::int32_t ImportStrategies();
  // Clone: cloneCount copies of the selected Build Results strategy, exact or
  // mutated, added or replacing the least fit (cloneReplace 1) or members drawn
  // by negative tournament (2). Only while no run is active.
  std::int32_t CloneStrategy();

  // ---- Keeping the project consistent with its environment ----
  // Rebuilds the node-descriptor table for `projectSettings` under fileVersion
  // and points every member's nodes (network inputs included) at it.
  void RebuildNodeDescriptors(const GPSettings& projectSettings);
  // Pulls every market of the build set (build non-zero) or the evaluation set
  // onto its data file's dates; a set's date that matched a market follows it.
  // 1 when a date changed (the document is then modified).
  std::int32_t ClampMarketDates(std::int32_t build);
  // Appends a chart record for the market with the next chart number.
  GPArray<ChartObject>& AddChartMarket(const GPPrices& market, std::int32_t showTrades);
  // Asks whether to add the build markets' symbols that the library lacks (same
  // symbol and data file name) and, on Yes, appends them under the library's
  // lock with new symbol numbers, posting "Symbol %s added to symbol library."
  // for each. Returns the number added; the caller marks the library modified.
  std::int32_t AddMissingSymbolsToLibrary(SymbolLib& library, platform::Event& libraryLock);

 private:
  friend struct ProjectLoad;
  // Takes over loaded contents; the populations exchange what their file holds.
  void TakeContents(ProjectContents& loaded);
};

// Opens a project file: true when it was read whole; the document then holds it,
// its path is the file's and it is not modified. On false the document keeps
// what it held, path included, and errorText says why: a file that is missing
// or no regular file is named as such, one that cannot be opened with the
// system's reason, one that is read and found damaged as the document says.
bool LoadProjectFile(CVarkelDoc& doc, const std::filesystem::path& path);

// Writes beside the file and replaces it only when everything was written; the
// document's path is then the file's and it is not modified. Throws
// platform::ArchiveException when the file cannot be written; the previous file
// is then whole. `beforeReplace`, when given, runs once the whole project lies
// in the temporary file, just before that replaces the file.
void SaveProjectFile(CVarkelDoc& doc, const std::filesystem::path& path,
                     const std::function<void()>& beforeReplace = {});
