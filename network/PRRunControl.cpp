/*
 * Answers whether a running loop must stop; StopRequested also records the reason, while
 * Interrupted just looks.
 */
#include "network/PRRunControl.h"

#include "core/SharedGlobals.h"

bool PRRunControl::StopRequested(bool withGlobalStop) const {
  // A null pointer counts as no request, so a default-constructed control can be stopped by
  // nothing but the global flag.
  const bool cancelled = cancel != nullptr && cancel->IsSet();
  const bool stopped = withGlobalStop && GlobalStopFlag.load(std::memory_order_relaxed) != 0;
  const bool timedOut = continueFlag != nullptr && continueFlag->load(std::memory_order_relaxed) == 0;
  if (!cancelled && !stopped && !timedOut) return false;
  if (cancel != nullptr) cancel->Set();
  if (timedOut) SetError(7);
  else if (errorCode != nullptr && *errorCode == 0) *errorCode = 5;
  return true;
}

bool PRRunControl::Interrupted() const {
  return (cancel != nullptr && cancel->IsSet()) || GlobalStopFlag.load(std::memory_order_relaxed) != 0;
}
