/*
 * Reads the kernel's memory figures and reduces them to total, available and percentage in use.
 * QueryMemoryStatus only fetches the text; ParseMemInfo does the rest, and figures it cannot get
 * leave `valid` false.
 */
#include "platform/MemoryStatus.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

namespace platform {
namespace {

// The value of a "Name:   1234 kB" line, in bytes.
std::optional<std::uint64_t> Field(std::string_view text, std::string_view name) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // The colon must follow at once, so a longer name with the same beginning does not match.
    if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ':') continue;
    line.remove_prefix(name.size() + 1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    std::uint64_t kib = 0;
    const auto [rest, ec] = std::from_chars(line.data(), line.data() + line.size(), kib);
    if (ec != std::errc() || kib > UINT64_MAX / 1024) return std::nullopt;
    return kib * 1024;
  }
  return std::nullopt;
}

}  // namespace

MemoryStatus ParseMemInfo(std::string_view text) {
  MemoryStatus status;
  const auto total = Field(text, "MemTotal");
  auto available = Field(text, "MemAvailable");
  if (!available) {
    const auto free = Field(text, "MemFree"), buffers = Field(text, "Buffers"), cached = Field(text, "Cached");
    if (free && buffers && cached) available = *free + *buffers + *cached;
  }
  if (!total || !available || *total == 0) return status;
  status.valid = true;
  status.totalPhysicalBytes = *total;
  // Capped at the total, so that the unsigned subtraction below cannot wrap.
  status.availablePhysicalBytes = *available < *total ? *available : *total;
  const std::uint64_t used = status.totalPhysicalBytes - status.availablePhysicalBytes;
  // The fraction is dropped: 5 of 8 GiB in use is 62.5 percent, reported as 62.
  status.loadPercent = static_cast<int>(static_cast<double>(used) * 100.0 / static_cast<double>(*total));
  return status;
}

// A file that does not open gives empty text and so an invalid status.
MemoryStatus QueryMemoryStatus() {
  std::ifstream file("/proc/meminfo");
  std::ostringstream text;
  text << file.rdbuf();
  return ParseMemInfo(text.str());
}

}  // namespace platform
