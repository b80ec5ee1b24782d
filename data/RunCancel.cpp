/*
 * Polls both cancel sources without blocking; either one ends the run.
 */
#include "data/RunCancel.h"

bool RunCancelled(const std::atomic<std::int32_t>* stopFlag, platform::Event* cancelEvent) {
  const bool signalled = cancelEvent != nullptr && cancelEvent->Wait(0) == platform::WaitResult::Signaled;
  if (!signalled && (stopFlag == nullptr || stopFlag->load(std::memory_order_relaxed) == 0)) return false;
  // Restores a signal the zero-timeout wait may have consumed.
  if (cancelEvent != nullptr) cancelEvent->Set();
  return true;
}
