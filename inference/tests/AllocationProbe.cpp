/*
 * Routes the program's ordinary new and delete forms through malloc and free and records the
 * largest size requested. The record is one process-wide atomic, so requests from every thread
 * count towards it.
 */
#include "inference/tests/AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Replaces the global allocation functions for the whole test program. new and
// delete both go to malloc and free, so sanitizers see matching pairs.

namespace {

std::atomic<std::size_t> largest{0};

void Note(std::size_t size) {
  std::size_t seen = largest.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop retries only while this size is still the larger
  // and never lowers another thread's record.
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

void* Obtain(std::size_t size) {
  Note(size);
  // malloc(0) may return null, which the callers would take for exhausted memory.
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

namespace inftest {

// Restarts the shared record, so a new probe also resets what an earlier one reports.
AllocationProbe::AllocationProbe() { largest.store(0); }
std::size_t AllocationProbe::Largest() const { return largest.load(); }

}  // namespace inftest

void* operator new(std::size_t size) {
  if (void* p = Obtain(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Obtain(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Obtain(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Obtain(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
