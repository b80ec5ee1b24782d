#pragma once
// Shared implementation of the system's two growable array templates.
//
// GPArray copies elements with T's assignment; GPArrayF copies plain records as
// bytes (and so does GPArray where an element's assignment is a byte copy).
// Neither throws: a refused storage request sets `error` and counts the
// failure in the template's process-wide counter, and the caller goes on.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/GPArrayErrors.h"
#include "platform/Allocation.h"

namespace core_detail {

// kByteCopy: copy by bytes where the element type allows it (GPArrayF).
template <class T, bool kByteCopy>
class GrowableArray {
 public:
  T* items = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
  std::int32_t error = 0;
  std::int32_t growBy = 25;

  GrowableArray() = default;
  GrowableArray(const GrowableArray& other) { CopyFrom(other); }
  GrowableArray(GrowableArray&& other) noexcept { TakeFrom(other); }
  virtual ~GrowableArray() { platform::ReleaseBlock(items); }

  GrowableArray& operator=(const GrowableArray& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  GrowableArray& operator=(GrowableArray&& other) noexcept {
    if (this != &other) {
      platform::ReleaseBlock(items);
      TakeFrom(other);
    }
    return *this;
  }

  std::int32_t GetSize() const { return count; }
  T& ElementAt(std::int32_t i) { return items[i]; }
  const T& ElementAt(std::int32_t i) const { return items[i]; }
  T& operator[](std::int32_t i) { return items[i]; }
  const T& operator[](std::int32_t i) const { return items[i]; }
  T* begin() { return items; }
  T* end() { return items + count; }
  const T* begin() const { return items; }
  const T* end() const { return items + count; }

  void Allocate(std::int32_t n) {
    Release();
    error = 0;
    if (n <= 0) return;
    items = platform::AllocateBlock<T>(n);
    if (items == nullptr) {
      Fail();
      return;
    }
    capacity = n;
  }

  void SetSize(std::int32_t n) {
    if (n == count) return;
    if (n <= 0) {
      Release();
      error = 0;
      return;
    }
    if (count <= 0) {
      Allocate(n);
      if (items != nullptr) count = n;
      return;
    }
    const std::int32_t kept = std::min(count, n);
    T* block = BlockForCopy(n, kept);
    if (block == nullptr) {
      Fail();
      return;
    }
    TransferKept(block, kept);
    platform::ReleaseBlock(items);
    items = block;
    capacity = count = n;
  }

  void Add(const T& value) {
    if (count < capacity) {
      items[count++] = value;
      return;
    }
    if (growBy < 1) growBy = 1;
    if (LivesInBlock(value)) {  // growth releases the block value lives in
      T copy = value;
      if (Grow(capacity + growBy)) items[count++] = std::move(copy);
      return;
    }
    if (Grow(capacity + growBy)) items[count++] = value;
  }

  std::int32_t InsertAt(std::int32_t after, const T& value) {
    after = std::clamp(after, -1, count - 1);
    if (LivesInBlock(value)) {  // shifting or growth would change value under us
      T copy = value;
      return InsertAt(after, copy);
    }
    if (capacity < count + 1 && !Grow(count + 1)) return -1;
    for (std::int32_t i = count; i > after + 1; --i) items[i] = items[i - 1];
    ++count;
    items[after + 1] = value;
    return after + 1;
  }

  void RemoveAt(std::int32_t i) {
    if (i < 0 || i >= count) return;
    for (std::int32_t k = i; k + 1 < count; ++k) items[k] = items[k + 1];
    --count;
  }

  void RemoveAll() {
    Release();
    error = 0;
  }

  // Replaces the elements by a copy of source's, keeping the block when it is
  // large enough and otherwise taking one of source's count or `room` where
  // larger, whose copied elements are written once by the copy instead of
  // being built first. False when storage was refused: the array then holds
  // nothing.
  bool AssignElements(const GrowableArray& source, std::int32_t room = 0) {
    if (this == &source) return true;
    if (capacity < source.count) {
      const std::int32_t n = std::max(source.count, room);
      Release();
      error = 0;
      items = BlockForCopy(n, source.count);
      if (items == nullptr) {
        Fail();
        return false;
      }
      capacity = n;
    }
    count = source.count;
    CopyElements(source.items, count);
    return true;
  }

  void SetAll(const T& value) {
    for (std::int32_t i = 0; i < count; ++i) items[i] = value;
  }

  std::int32_t Find(const T& value) const {
    for (std::int32_t i = 0; i < count; ++i)
      if (items[i] == value) return i;
    return -1;
  }
  std::int32_t Contains(const T& value) const { return Find(value) >= 0 ? 1 : 0; }
  std::int32_t CountOf(const T& value) const {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < count; ++i)
      if (items[i] == value) ++n;
    return n;
  }
  T FirstOtherThan(const T& value) const {
    for (std::int32_t i = 0; i < count; ++i)
      if (!(items[i] == value)) return items[i];
    return value;
  }

  void Reverse() {
    for (std::int32_t i = 0; i < count / 2; ++i) std::swap(items[i], items[count - 1 - i]);
  }

 private:
  // A trivially copyable element's assignment is a byte copy, so both templates copy those as bytes.
  static constexpr bool kRawBytes = std::is_trivially_copyable_v<T>;
  // Copies of records with initial values go into storage whose elements are
  // not built first. Plain numbers keep ordinary blocks, so the room past a
  // copy is not made present before it is used.
  static constexpr bool kCopyIntoBareBlock = kRawBytes && platform::detail::kConstructedInPlace<T>;

  // A block of n elements whose first `kept` the caller is about to copy in:
  // records that copy as bytes are built only past those; other elements are
  // all built, to be assigned to. Null when refused.
  static T* BlockForCopy(std::int32_t n, std::int32_t kept) {
    if constexpr (kCopyIntoBareBlock) {
      T* block = platform::AllocateBlockForCopy<T>(n);
      if (block == nullptr) return nullptr;
      try {
        std::uninitialized_default_construct(block + kept, block + n);
      } catch (...) {  // an element constructor that throws counts as a refused request
        platform::ReleaseBlock(block);
        return nullptr;
      }
      return block;
    } else {
      return platform::AllocateBlock<T>(n);
    }
  }

  bool LivesInBlock(const T& value) const {
    const std::less<const T*> before;
    return items != nullptr && !before(&value, items) && before(&value, items + capacity);
  }

  void Fail() {
    error = 1;
    (kByteCopy ? GPArrayFErrorCount : GPArrayErrorCount).fetch_add(1, std::memory_order_relaxed);
  }

  void Release() {
    platform::ReleaseBlock(items);
    items = nullptr;
    count = capacity = 0;
  }

  // Moves the first n elements into a new block. Byte-copied records are copied
  // as bytes; elements that own storage (nested arrays) hand their block over, so
  // each block keeps exactly one owner.
  void TransferKept(T* block, std::int32_t n) {
    if constexpr (kRawBytes) {
      if (n > 0) std::memcpy(static_cast<void*>(block), items, sizeof(T) * static_cast<std::size_t>(n));
    } else if constexpr (kByteCopy) {
      for (std::int32_t i = 0; i < n; ++i) block[i] = std::move(items[i]);
    } else {
      for (std::int32_t i = 0; i < n; ++i) block[i] = items[i];
    }
  }

  // Resizes the block to newCapacity keeping count and contents; false on refusal.
  bool Grow(std::int32_t newCapacity) {
    T* block = BlockForCopy(newCapacity, count);
    if (block == nullptr) {
      Fail();
      return false;
    }
    TransferKept(block, count);
    platform::ReleaseBlock(items);
    items = block;
    capacity = newCapacity;
    return true;
  }

  void CopyElements(const T* source, std::int32_t n) {
    if constexpr (kRawBytes) {
      if (n > 0) std::memcpy(static_cast<void*>(items), source, sizeof(T) * static_cast<std::size_t>(n));
    } else {
      for (std::int32_t i = 0; i < n; ++i) items[i] = source[i];
    }
  }

  void CopyFrom(const GrowableArray& source) {
    Release();
    error = 0;
    growBy = source.growBy;
    if (source.capacity <= 0) return;
    items = BlockForCopy(source.capacity, source.count);
    if (items == nullptr) {
      Fail();
      return;
    }
    capacity = source.capacity;
    count = source.count;
    CopyElements(source.items, count);
  }

  void TakeFrom(GrowableArray& other) noexcept {
    items = std::exchange(other.items, nullptr);
    count = std::exchange(other.count, 0);
    capacity = std::exchange(other.capacity, 0);
    error = std::exchange(other.error, 0);
    growBy = other.growBy;
  }
};

}  // namespace core_detail
