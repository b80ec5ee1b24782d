#pragma once
// The cancel, time-out and error records through which a worker's long network
// loops (training, scoring) learn that they must stop and say why.

#include <atomic>
#include <cstdint>

#include "platform/Event.h"

struct PRRunControl {
  platform::Event* cancel = nullptr;                        // the run's cancel event
  const std::atomic<std::int32_t>* continueFlag = nullptr;  // cleared when the worker timed out
  std::int32_t* errorCode = nullptr;                        // the worker's error code

  // The test made before every sample: when the run is cancelled (or, with
  // withGlobalStop, stopped) or the worker timed out, signals the cancel event
  // again and leaves error code 7 for a time-out, else 5 unless a code is set.
  bool StopRequested(bool withGlobalStop) const;
  // Cancel event or global stop, without touching any record.
  bool Interrupted() const;
  void SetError(std::int32_t code) const {
    if (errorCode != nullptr) *errorCode = code;
  }
};
