#pragma once
// The machine's physical memory, as the Windows memory status reports it.

#include <cstdint>
#include <string_view>

namespace platform {

struct MemoryStatus {
  bool valid = false;  // false when the figures could not be had
  std::uint64_t totalPhysicalBytes = 0;
  std::uint64_t availablePhysicalBytes = 0;
  int loadPercent = 0;  // share of physical memory in use, 0..100
};

// From /proc/meminfo.
MemoryStatus QueryMemoryStatus();

// From the text of /proc/meminfo: MemTotal and MemAvailable (on kernels without
// MemAvailable, MemFree + Buffers + Cached).
MemoryStatus ParseMemInfo(std::string_view text);

}  // namespace platform
