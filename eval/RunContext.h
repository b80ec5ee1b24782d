#pragma once
// What one evaluation is told by the run it belongs to: how to learn that the
// run was cancelled or timed out, where its failure goes, where its notices
// go, and which node-descriptor table its trees were built with. The caller
// owns every pointee; an evaluation only polls, sets the cancel event and
// writes the error record.

#include <atomic>
#include <cstdint>
#include <string_view>

#include "core/SharedGlobals.h"
#include "platform/Event.h"
#include "results/BuildRetErr.h"
#include "results/TimerVars.h"

class NodeDescTableType;

// Receives the notices of an evaluation: texts for the Messages pane and the
// progress hints of a network training (11 training starts, 12 a new
// convergence point) for the population member.
class EvalMessageSink {
 public:
  virtual ~EvalMessageSink() = default;
  virtual void Message(std::wstring_view text, std::int32_t important) = 0;
  virtual void Progress(std::int32_t member, std::int32_t hint) = 0;
};

struct RunContext {
  platform::Event* cancelEvent = nullptr;                 // polled with no wait; only ever set here
  const std::atomic<std::int32_t>* continueFlag = nullptr;  // cleared by the supervisor on a time-out
  BuildRetErr* error = nullptr;
  EvalMessageSink* messages = nullptr;  // none: notices are dropped
  const NodeDescTableType* descriptorTable = nullptr;  // the rule vocabulary the trees were built with
  // The worker's timer, restarted by every network pass and training epoch so
  // that the supervisor times each on its own; none: nothing is restarted.
  TimerVars* timer = nullptr;

  bool TimedOut() const { return Cleared(continueFlag); }
  // Whether a continue flag (none: never) has been cleared: for loops that read
  // the flag's place once.
  static bool Cleared(const std::atomic<std::int32_t>* flag) {
    return flag != nullptr && flag->load(std::memory_order_relaxed) == 0;
  }
  // The flag a loop polls at each step: `flag`, or one never cleared where
  // there is none, so that the loop need not ask each time whether there is one.
  static const std::atomic<std::int32_t>* Polled(const std::atomic<std::int32_t>* flag) {
    static const std::atomic<std::int32_t> kNeverCleared{1};
    return flag != nullptr ? flag : &kNeverCleared;
  }
  // The failure code, unless one is set already (a cancel must not hide the cause).
  void SetErrorOnce(std::int32_t code) const {
    if (error != nullptr && error->code == kErrNone) error->code = code;
  }
  void SetError(std::int32_t code) const {
    if (error != nullptr) error->code = code;
  }
  // Whether the run is to stop (cancelled, stopped or timed out); a stop is
  // passed on to every other worker and recorded.
  bool StopNow() const {
    const bool cancel = cancelEvent != nullptr && cancelEvent->IsSet();
    if (!cancel && GlobalStopFlag.load() == 0 && !TimedOut()) return false;
    if (cancelEvent != nullptr) cancelEvent->Set();
    GlobalStopFlag.store(1);
    if (TimedOut())
      SetError(kErrTimedOut);
    else
      SetErrorOnce(kErrCancelled);
    return true;
  }
  // Records that storage was refused and stops the run; false.
  bool OutOfMemory() const {
    if (cancelEvent != nullptr) cancelEvent->Set();
    SetError(kErrOutOfMemory);
    return false;
  }
};
