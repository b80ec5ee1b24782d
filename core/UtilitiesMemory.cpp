/*
 * Asks the platform for the memory status at each call, caching nothing.
 */
#include "core/UtilitiesMemory.h"

#include "platform/MemoryStatus.h"

double GetAvailablePhysicalMemoryKB() {
  const platform::MemoryStatus status = platform::QueryMemoryStatus();
  return status.valid ? static_cast<double>(status.availablePhysicalBytes >> 10) : 0.0;
}
