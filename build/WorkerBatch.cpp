/*
 * Runs a body on a set of worker threads for one driver call and gathers their success flags,
 * error records and failure text. Run starts the threads in turn, waiting after each start for the
 * worker's Accept, then WaitForAll waits for the done events, watches the timers and joins. A body
 * can use MustStop and Attempts to react to the population's shared cancel, stop and pause events.
 * The error records are plain data, so running workers learn of each other's codes through the
 * atomic copies, and the driver reads the records after the join.
 */
#include "build/WorkerBatch.h"

#include <algorithm>
#include <ctime>

#include "build/GPPopulation.h"
#include "build/RunErrorText.h"
#include "build/WorkerSeeds.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "platform/Random.h"

namespace {

constexpr std::uint32_t kWaitPollMs = 50;
constexpr std::size_t kWaitGroup = 64;  // the most events one wait takes

// A negative MaxWaitTime becomes 0 here, since the cast to unsigned would otherwise turn it into a
// very long wait.
std::uint32_t AcceptWaitMs() {
  const std::int32_t ms = MaxWaitTime.load(std::memory_order_relaxed);
  return ms < 0 ? 0u : static_cast<std::uint32_t>(ms);
}

bool MemoryExceeded() { return MemoryExceededFlag.load(std::memory_order_relaxed) != 0; }

// Waits while the gate is closed, unless the run is cancelled meanwhile: a
// paused run can still be cancelled.
void PassGate(platform::Event& gate, platform::Event& cancel) {
  // The return does not tell whether the gate opened or the run was cancelled.
  if (gate.IsSet()) return;
  platform::Event* const either[] = {&gate, &cancel};
  platform::WaitForEvents(either, false, platform::kInfinite);
}

}  // namespace

bool WaitForWorkers(std::span<platform::Event* const> events, std::uint32_t pollMs,
                    const std::function<bool()>& poll) {
  for (std::size_t first = 0; first < events.size(); first += kWaitGroup) {
    const auto group = events.subspan(first, std::min(kWaitGroup, events.size() - first));
    for (;;) {
      const int result = platform::WaitForEvents(group, true, pollMs);
      if (result == 0) break;
      if (result != platform::kWaitTimeout) return false;
      // Without a poll function a timeout just repeats the wait. The poll runs only while the
      // current group is incomplete, and an empty list of events returns true at once.
      if (poll && !poll()) return false;
    }
  }
  return true;
}

// The context refers directly into the batch's arrays and the population's timers, so neither may
// be resized or initialised again while a worker runs.
WorkerContext::WorkerContext(WorkerBatch& batch, std::int32_t w)
    : index(w), error(batch.errors[w]), ok(batch.ok[w]), batch_(batch) {
  GPPopulation& population = batch.population;
  run.slot = w;
  run.stopEvent = &population.stopEvent;
  run.cancelEvent = &population.cancelEvent;
  run.pauseGate = &population.pauseGate;
  run.timer = &population.timers[w];
}

void WorkerContext::Accept() {
  // WorkerMain calls this again after the body, so a repeated call must neither signal the driver
  // nor reseed the thread.
  if (accepted_) return;
  accepted_ = true;
  batch_.accepted_.Set();
  if (const std::optional<std::uint32_t> fixed = NextFixedWorkerSeed()) {
    platform::SeedRand(*fixed);
    return;
  }
  const std::optional<std::uint32_t> seed = platform::CryptoSeed();
  // Dividing the clock by the one-based index keeps workers that fall back in the same second
  // apart: a time of 1200 gives 1200 to worker 0 and 600 to worker 1.
  platform::SeedRand(seed ? *seed : static_cast<std::uint32_t>(std::time(nullptr) / (index + 1)));
}

bool WorkerContext::MustStop() {
  if (!batch_.StopRequested()) return false;
  if (MemoryExceeded()) {
    error.code = kErrOutOfMemory;
  } else if (error.code == kErrNone) {
    // A worker that stops because another one failed keeps its code empty, so that FirstError
    // finds the real cause and not a cancellation.
    bool anyCode = false;
    for (std::int32_t w = 0; w < batch_.workers; ++w) {
      if (batch_.codes_[static_cast<std::size_t>(w)].load(std::memory_order_acquire) != kErrNone) anyCode = true;
    }
    if (!anyCode) error.code = kErrCancelled;
  }
  PublishCode();
  return true;
}

void WorkerContext::PassGate() { ::PassGate(batch_.population.pauseGate, batch_.population.cancelEvent); }

void WorkerContext::PublishCode() {
  batch_.codes_[static_cast<std::size_t>(index)].store(error.code, std::memory_order_release);
}

bool WorkerContext::Attempts(const std::function<std::int32_t()>& attempt, const std::function<void()>& announce,
                             bool announceLast) {
  const std::int32_t tries = std::max(1, MaxBuildTries.load(std::memory_order_relaxed));
  WorkerTimers& timers = batch_.population.timers;
  for (std::int32_t a = 0; a < tries; ++a) {
    // The gate comes before the timer start, so time spent waiting here does not count towards the
    // member's time-out.
    PassGate();
    timers.Start(index);
    const std::int32_t result = attempt();
    timers.Stop(index);
    PublishCode();
    if (result != 0) return true;
    if (IsFinalRunError(error.code)) return false;
    // With 3 tries and announceLast false, failures 1 and 2 are announced and failure 3 is silent.
    if (announceLast || a + 1 < tries) {
      if (announce) announce();
      if (error.code != kErrNone) PostOutputMessage(RunErrorMessage(error), 1);
    }
  }
  return false;
}

WorkerBatch::WorkerBatch(GPPopulation& pop, std::int32_t n) : population(pop) {
  n = std::max(0, n);
  ok.SetSize(n);
  errors.SetSize(n);
  // On refusal the member workers stays 0, so the loops over workers never touch the arrays;
  // AnyFailed and FailureMessage test allocationFailed instead.
  if (ok.count != n || errors.count != n) {
    FailAllocation();
    return;
  }
  workers = n;
  ok.SetAll(1);
  errors.SetAll(BuildRetErr{});
  done_ = std::make_unique<platform::Event[]>(static_cast<std::size_t>(std::max(1, n)));
  codes_ = std::make_unique<std::atomic<std::int32_t>[]>(static_cast<std::size_t>(std::max(1, n)));
  overdueSince_ = std::make_unique<std::atomic<std::int64_t>[]>(static_cast<std::size_t>(std::max(1, n)));
  threads_.resize(static_cast<std::size_t>(n));
  // A worker that is never started counts as done.
  for (std::int32_t w = 0; w < n; ++w) done_[static_cast<std::size_t>(w)].Set();
  // Init replaces the timer records, so it runs only when there are too few slots; a larger set
  // from an earlier call is kept.
  if (population.timers.Count() < n) population.timers.Init(n);
}

WorkerBatch::~WorkerBatch() {
  // The threads use this batch's events and records, so they must end before those are destroyed.
  for (platform::Thread& t : threads_) t.Join();
}

bool WorkerBatch::StopRequested() const {
  return population.cancelEvent.IsSet() || population.stopEvent.IsSet() || MemoryExceeded();
}

void WorkerBatch::CancelRun() {
  population.cancelEvent.Set();
  population.stopEvent.Set();
}

// The events are flags that stay set, so nothing a poll saw needs setting again;
// a stop only stops the other workers, it does not cancel the run: whether a
// failed worker ends the run is the driver's decision.
void WorkerBatch::StopStarting() { population.stopEvent.Set(); }

void WorkerBatch::FailAllocation() {
  allocationFailed = true;
  population.stopEvent.Set();
}

void WorkerBatch::WorkerMain(std::int32_t w, const std::function<void(WorkerContext&)>& body) {
  WorkerContext context(*this, w);
  body(context);
  // A body that returned without confirming would otherwise leave the driver waiting until its
  // accept time-out.
  context.Accept();
  // The stop event is set before the done event, so whoever sees this worker done also finds the
  // stop request of a failed one.
  if (ok[w] == 0) population.stopEvent.Set();
  done_[static_cast<std::size_t>(w)].Set();
}

StartOutcome WorkerBatch::Run(const std::function<void(WorkerContext&)>& body) {
  if (allocationFailed) return StartOutcome::Stopped;
  StartOutcome outcome = StartOutcome::AllStarted;
  for (std::int32_t w = 0; w < workers; ++w) {
    // Relaxed stores are enough here because no worker thread exists yet, and starting a thread
    // makes earlier writes visible to it.
    codes_[static_cast<std::size_t>(w)].store(errors[w].code, std::memory_order_relaxed);
    overdueSince_[static_cast<std::size_t>(w)].store(0, std::memory_order_relaxed);
  }
  for (std::int32_t w = 0; w < workers; ++w) {
    if (StopRequested()) {
      StopStarting();
      outcome = StartOutcome::Stopped;
      break;
    }
    PassGate(population.pauseGate, population.cancelEvent);
    // Both resets must come before the thread starts, or they could erase the signals of a quick
    // worker.
    done_[static_cast<std::size_t>(w)].Reset();
    accepted_.Reset();
    // The body is captured by reference; it outlives the threads because WaitForAll joins them
    // before Run returns.
    threads_[static_cast<std::size_t>(w)] = platform::Thread([this, w, &body] { WorkerMain(w, body); });
    if (accepted_.Wait(AcceptWaitMs()) != platform::WaitResult::Signaled) {
      CancelRun();
      outcome = StartOutcome::AcceptTimedOut;
      break;
    }
    // The worker just started may already have failed or seen a cancel, so this is checked again
    // before the next one.
    if (StopRequested()) {
      StopStarting();
      outcome = StartOutcome::Stopped;
      break;
    }
    PassGate(population.pauseGate, population.cancelEvent);
  }
  // This also runs after an early break, since workers already started must still be joined.
  WaitForAll();
  return outcome;
}

// The wait watches the workers' timers as the run supervisor does. A worker whose
// member has timed out yet does not finish within a further MaxWaitTime is stuck
// outside the time-out checks: the run is cancelled and the wait ends, so that a
// stuck worker cannot hang the run; the workers are then joined.
bool WorkerBatch::WaitForAll() {
  std::vector<platform::Event*> events(static_cast<std::size_t>(workers));
  for (std::int32_t w = 0; w < workers; ++w) events[static_cast<std::size_t>(w)] = &done_[static_cast<std::size_t>(w)];
  std::vector<std::int32_t> stuck;
  const auto poll = [&]() {
    const std::int64_t now = SteadyNowMs();
    const std::int64_t limit = MaxWaitTime.load(std::memory_order_relaxed);
    population.timers.Supervise(now, limit);
    for (std::int32_t w = 0; w < workers; ++w) {
      std::atomic<std::int64_t>& since = overdueSince_[static_cast<std::size_t>(w)];
      const bool timedOut = population.timers[w].continueFlag.load(std::memory_order_relaxed) == 0;
      // The continue flag stays 0 until the next Start, so a worker that moves on to another
      // attempt clears its overdue mark. With a limit of 20000, one first seen overdue at 50000
      // counts as stuck at the first poll after 70000.
      if (done_[static_cast<std::size_t>(w)].IsSet() || !timedOut) {
        since.store(0, std::memory_order_relaxed);
      } else if (since.load(std::memory_order_relaxed) == 0) {
        since.store(now, std::memory_order_relaxed);
      } else if (now - since.load(std::memory_order_relaxed) > limit) {
        stuck.push_back(w);
      }
    }
    if (stuck.empty()) return true;
    CancelRun();
    return false;
  };
  const bool all = WaitForWorkers(events, kWaitPollMs, poll);
  for (platform::Thread& t : threads_) t.Join();
  // The join comes first, so no worker can still be writing these entries. A worker that already
  // reported failure keeps its own record.
  for (const std::int32_t w : stuck) {
    if (ok[w] != 0) {
      ok[w] = 0;
      errors[w] = BuildRetErr{kErrTimedOut, 49};
    }
  }
  return all;
}

bool WorkerBatch::AnyFailed() const {
  if (allocationFailed) return true;
  for (std::int32_t w = 0; w < workers; ++w) {
    if (ok[w] != 1) return true;
  }
  return false;
}

bool WorkerBatch::AnyCode(std::int32_t code) const {
  for (std::int32_t w = 0; w < workers; ++w) {
    if (errors[w].code == code) return true;
  }
  return false;
}

// First means the lowest worker index, not the earliest failure in time.
const BuildRetErr* WorkerBatch::FirstError() const {
  for (std::int32_t w = 0; w < workers; ++w) {
    if (errors[w].code != kErrNone) return &errors[w];
  }
  return nullptr;
}

std::wstring WorkerBatch::FailureMessage(StartOutcome outcome) const {
  if (allocationFailed) return RunErrorText(kErrOutOfMemory);
  if (!AnyFailed()) return {};
  // A time-out takes precedence over memory exhaustion, and both over the first recorded error.
  if (outcome == StartOutcome::AcceptTimedOut || AnyCode(kErrTimedOut)) return RunErrorText(kErrTimedOut);
  if (outcome != StartOutcome::AllStarted && (MemoryExceeded() || AnyCode(kErrOutOfMemory))) {
    return RunErrorText(kErrOutOfMemory);
  }
  const BuildRetErr* first = FirstError();
  return first != nullptr ? RunErrorMessage(*first) : RunErrorText(kErrNone);
}
