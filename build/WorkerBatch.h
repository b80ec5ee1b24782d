#pragma once
// One driver call's workers: their done events, success flags and error records,
// the start of one worker after another with the confirmation handshake, the
// supervised wait for all of them, and the message their failures make.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "build/GenomeOperations.h"
#include "core/GPArray.h"
#include "platform/Event.h"
#include "platform/Thread.h"
#include "results/BuildRetErr.h"

class GPPopulation;
class WorkerBatch;

// What a worker body is handed: its index, its run context and the handshake.
class WorkerContext {
 public:
  WorkerContext(WorkerBatch& batch, std::int32_t index);
  std::int32_t index;
  WorkerRun run;
  BuildRetErr& error;  // this worker's record: written only by this worker
  std::int32_t& ok;    // this worker's success flag: likewise

  // Confirms to the driver that the worker has copied what it needs; seeds the
  // thread's random sequence. Called once, before the first item.
  void Accept();
  bool Accepted() const { return accepted_; }

  // Cancel, stop or memory exhaustion: sets cancel and stop (again), gives the
  // record code 2 when memory ran out, else code 5 when neither this nor any
  // other worker has a code yet. True when the worker must end.
  bool MustStop();
  // Waits while the run is paused (until resumed or cancelled).
  void PassGate();
  // Publishes the record's code to the other workers.
  void PublishCode();

  // Up to MaxBuildTries attempts of `attempt` (gate, timer started, the call,
  // timer stopped). Codes 2, 4, 5 and 8 end the attempts at once. After every
  // other failure `announce` posts the retry message, then the record's message
  // when its code is not 0; with `announceLast` false only while attempts remain.
  bool Attempts(const std::function<std::int32_t()>& attempt, const std::function<void()>& announce,
                bool announceLast);

 private:
  WorkerBatch& batch_;
  bool accepted_ = false;
};

// How the starting of the workers ended.
enum class StartOutcome { AllStarted, Stopped, AcceptTimedOut };

class WorkerBatch {
 public:
  // Room for `workers` workers; on refused storage the stop event is set, worker
  // 0 is marked failed with code 2 and no worker is started.
  WorkerBatch(GPPopulation& population, std::int32_t workers);
  ~WorkerBatch();
  WorkerBatch(const WorkerBatch&) = delete;
  WorkerBatch& operator=(const WorkerBatch&) = delete;

  GPPopulation& population;
  std::int32_t workers = 0;
  GPArrayF<std::int32_t> ok;
  GPArrayF<BuildRetErr> errors;
  bool allocationFailed = false;

  // Starts the workers one after the other, each after the previous confirmed
  // within MaxWaitTime, then waits for all of them and joins them. `body` runs on
  // the worker's thread; the batch marks it done (and sets the stop event when
  // it failed) when the body returns.
  StartOutcome Run(const std::function<void(WorkerContext&)>& body);

  bool AnyFailed() const;
  bool AnyCode(std::int32_t code) const;
  // The first record with a non-zero code, or null.
  const BuildRetErr* FirstError() const;
  // The driver's message for the outcome, or "" when every flag stayed 1.
  std::wstring FailureMessage(StartOutcome outcome) const;
  // Sets the cancel and stop events.
  void CancelRun();
  // Storage the call needs was refused: no worker starts, the message is
  // "Out of memory." and the stop event is set.
  void FailAllocation();

 private:
  friend class WorkerContext;
  bool StopRequested() const;
  void StopStarting();
  void WorkerMain(std::int32_t w, const std::function<void(WorkerContext&)>& body);
  bool WaitForAll();

  std::unique_ptr<platform::Event[]> done_;
  std::unique_ptr<std::atomic<std::int32_t>[]> codes_;  // the records' codes, for the other workers
  std::vector<platform::Thread> threads_;
  platform::Event accepted_{false, false};
  std::unique_ptr<std::atomic<std::int64_t>[]> overdueSince_;
};

// Waits for every event, in consecutive groups of at most 64, each group
// completely before the next. Every pollMs without progress `poll` is asked
// whether to go on; false ends the wait early. True when all were set.
bool WaitForWorkers(std::span<platform::Event* const> events, std::uint32_t pollMs,
                    const std::function<bool()>& poll);
