#pragma once
// The parameter blocks with which a run's thread is started, and the two
// notices a run gives whoever started it: results changed (with a hint) and run
// finished. The document is the run's publication target: its results lock,
// its populations, its path and its metric list are what a run writes into.

#include <cstdint>
#include <functional>

#include "platform/DateTime.h"
#include "platform/DateTimeSpan.h"

class CVarkelDoc;
class GenomeOperations;
class GPMarkets;
class GPPopulation;
class GPSettings;
namespace platform {
class Event;
}

// The notices a run gives the window that started it.
inline constexpr std::uint32_t kRunFinishedNotice = 32769;
inline constexpr std::uint32_t kRefreshNotice = 32770;

// Hints of the results-changed notice: what changed.
enum UpdateHint : std::int32_t {
  kHintFullNoNetwork = 0,
  kHintSelection = 1,
  kHintGeneration = 2,
  kHintTopResults = 3,
  kHintValues = 4,
  kHintPopulationReset = 5,
  kHintFull = 6,
  kHintEvaluated = 7,
  kHintColumns = 8,
  kHintMembers = 9,
  kHintCloneToTop = 10,
  kHintTrainingBegan = 11,
  kHintTrainingAdvanced = 12,
};

// Receives a run's notices on the run's thread: the results changed (32770) and,
// as the thread's last act, the run finished (32769).
class RunNoticeSink {
 public:
  virtual ~RunNoticeSink() = default;
  virtual void ResultsChanged(std::int32_t hint) = 0;
  virtual void RunFinished() = 0;
};

// How a build or an evaluation ended: the headless program turns it
// into its exit status.
enum class RunOutcome : std::int32_t {
  Completed,    // ran to its end (a build ended early for declining fitness included)
  Cancelled,    // the Cancel command stopped it
  Failed,       // an error or the memory limit stopped it, or it made nothing
  DataNotRead,  // a market's price data could not be read: nothing ran
};

// The clock of a run; tests and repeatable runs give a fixed one.
using RunClock = std::function<platform::DateTime()>;

struct RunParams {
  CVarkelDoc* document = nullptr;  // no run when null
  GPSettings* settings = nullptr;  // the working copy of the build settings
  GPMarkets* markets = nullptr;    // the working copy of the build markets
  GPPopulation* population = nullptr;
  GenomeOperations* ops = nullptr;   // the genome operations the drivers call
  platform::Event* startEvent = nullptr;  // the significance thread waits on it
  platform::DateTimeSpan* elapsed = nullptr;
  platform::DateTimeSpan* priorElapsed = nullptr;
  platform::DateTime* startTime = nullptr;
  platform::DateTime* endTime = nullptr;
  std::int32_t* generationCounter = nullptr;
  std::int32_t* rebuildCounter = nullptr;
  std::int32_t* stopped = nullptr;
  double* bestTestFitness = nullptr;
  RunNoticeSink* frame = nullptr;
  std::int32_t autoSave = 0;  // the application's auto-save option
  RunClock clock;             // empty: the system clock
  RunOutcome* outcome = nullptr;  // set by the build thread as it ends
};

struct EvalParams {
  CVarkelDoc* document = nullptr;
  GPPopulation* population = nullptr;  // the document's Build Results or Top Results
  GPSettings* settings = nullptr;
  GPMarkets* markets = nullptr;
  GenomeOperations* ops = nullptr;
  std::int32_t memberIndex = 0;
  platform::Event* startEvent = nullptr;
  std::int32_t evaluateAll = 0;
  platform::DateTimeSpan* elapsed = nullptr;
  platform::DateTime* startTime = nullptr;
  platform::DateTime* endTime = nullptr;
  std::int32_t* stopped = nullptr;
  RunNoticeSink* frame = nullptr;
  RunClock clock;
  RunOutcome* outcome = nullptr;  // set by the thread as it ends
};

// The run threads' procedures; each returns 0 and ends with RunFinished.
int BuildThreadProc(RunParams* params);
int EvaluateThreadProc(EvalParams* params);
int SignificanceThreadProc(RunParams* params);
// The significance test on the calling thread.
void CalcSignificance(RunParams* params);
