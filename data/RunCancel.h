#pragma once
// The cancel test of long data operations: a run stops when its cancel event is
// signalled or its stop flag is set. A poll that finds either signals the event
// (again), so every other poller of the run still sees it.

#include <atomic>
#include <cstdint>

#include "platform/Event.h"

bool RunCancelled(const std::atomic<std::int32_t>* stopFlag, platform::Event* cancelEvent);
