/*
 * Readies big blocks of memory for being written whole, by passing advice to the kernel through
 * madvise. The allocating function aligns its block to 2 MiB and runs it through the same
 * preparation that callers can apply to blocks of their own. The results of the advice are
 * ignored, so a refusal leaves the block usable as it is.
 */
#include "platform/LargePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#include "platform/Allocation.h"

namespace platform {
namespace {
constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;
}

void PrepareLargeBlock(void* block, std::size_t bytes) {
  constexpr std::uintptr_t kLargePage = kLargePageBytes;
  constexpr std::size_t kWorthACall = std::size_t{64} << 10;
  if (block == nullptr || bytes < kWorthACall) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  // The start rounds up and the end rounds down, so the advice stays inside the block: 4 MiB
  // starting at 3 MiB gives 4 to 6 MiB.
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (start + bytes) & ~(kLargePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  // The pages wholly inside the block, the ones the caller is about to fill.
  static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t begin = (start + page - 1) & ~(page - 1);
  const std::uintptr_t end = (start + bytes) & ~(page - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
}

void* AllocateLargePageBlock(std::size_t bytes) noexcept {
  if (bytes == 0 || detail::AllocationRefused(1, bytes)) return nullptr;
  void* block = ::operator new(bytes, std::align_val_t{kLargePageBytes}, std::nothrow);
  if (block != nullptr) PrepareLargeBlock(block, bytes);
  return block;
}

// The alignment must equal the one given to operator new above.
void ReleaseLargePageBlock(void* block) noexcept {
  ::operator delete(block, std::align_val_t{kLargePageBytes}, std::nothrow);
}

}  // namespace platform
