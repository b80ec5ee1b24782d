#pragma once
// The one non-throwing path by which containers obtain element blocks.
//
// Linux overcommits memory, so a real refusal almost never happens; tests install
// a refusal rule on their own thread to drive every failure path of the containers.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

#include "platform/LargePages.h"

namespace platform {

// Decides, per request on the current thread, whether it is refused.
// Receives the element count and the byte size of the request.
using AllocationRule = std::function<bool(std::int64_t count, std::size_t bytes)>;

namespace detail {
bool AllocationRefused(std::int64_t count, std::size_t bytes) noexcept;

// Elements whose constructor writes them (date-times and other records with
// initial values): building a block touches every page of it, so a large block's
// pages are prepared before in one call (platform/LargePages.h) instead of
// trapping one small page at a time. Their storage is obtained bare and the
// elements built in it, so only types that need no destructor take this path.
template <class T>
constexpr bool kBareStorage = std::is_trivially_destructible_v<T> && alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__;
template <class T>
constexpr bool kConstructedInPlace = !std::is_trivially_default_constructible_v<T> && kBareStorage<T>;

// Bare storage for n elements of T, prepared as a large block; null when refused.
template <class T>
T* BareBlock(std::int64_t n) noexcept {
  if (n <= 0) return nullptr;
  if (static_cast<std::uint64_t>(n) > std::numeric_limits<std::size_t>::max() / sizeof(T)) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(T);
  if (AllocationRefused(n, bytes)) return nullptr;
  T* block = static_cast<T*>(::operator new[](bytes, std::nothrow));
  if (block != nullptr) PrepareLargeBlock(block, bytes);
  return block;
}
}  // namespace detail

// Obtains a block of n default-initialised elements, or null when refused or
// when memory is exhausted. n <= 0 yields null and is no failure (callers test n first).
template <class T>
T* AllocateBlock(std::int64_t n) noexcept {
  if constexpr (detail::kConstructedInPlace<T>) {
    T* block = detail::BareBlock<T>(n);
    if (block == nullptr) return nullptr;
    try {
      std::uninitialized_default_construct_n(block, static_cast<std::size_t>(n));
    } catch (...) {  // an element constructor that throws counts as a refused request
      ::operator delete[](block);
      return nullptr;
    }
    return block;
  } else {
    if (n <= 0) return nullptr;
    if (static_cast<std::uint64_t>(n) > std::numeric_limits<std::size_t>::max() / sizeof(T)) return nullptr;
    if (detail::AllocationRefused(n, static_cast<std::size_t>(n) * sizeof(T))) return nullptr;
    try {
      return new (std::nothrow) T[static_cast<std::size_t>(n)];
    } catch (...) {  // an element constructor that throws counts as a refused request
      return nullptr;
    }
  }
}

// Obtains a block of n elements that are not built: the caller writes every
// one of them at once (a copy of another block), so building them first would
// only touch the memory twice. For records that copy as bytes.
template <class T>
T* AllocateBlockForCopy(std::int64_t n) noexcept {
  static_assert(std::is_trivially_copyable_v<T> && detail::kBareStorage<T>, "elements written as bytes");
  return detail::BareBlock<T>(n);
}

template <class T>
void ReleaseBlock(T* block) noexcept {
  if constexpr (detail::kBareStorage<T>) {
    ::operator delete[](block);  // the elements need no destructor
  } else {
    delete[] block;
  }
}

// Installs a refusal rule for the current thread for the lifetime of the object.
class ScopedAllocationRule {
 public:
  explicit ScopedAllocationRule(AllocationRule rule);
  ~ScopedAllocationRule();
  ScopedAllocationRule(const ScopedAllocationRule&) = delete;
  ScopedAllocationRule& operator=(const ScopedAllocationRule&) = delete;

  // Rules for the common cases.
  static AllocationRule RefuseAll();
  static AllocationRule RefuseAfter(int grantedFirst);  // grants the first n, refuses the rest
  static AllocationRule RefuseAtLeast(std::size_t bytes);

 private:
  AllocationRule previous_;
};

}  // namespace platform
