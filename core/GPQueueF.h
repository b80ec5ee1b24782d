#pragma once
// First-in, first-out queue of plain records in one growable block.
//
// Popping only advances `front`; live records move back to the start of the
// block when enough dead slots pile up or when a push finds the block full, so
// the steady state of push/pop never requests storage. Failures set `error`
// and are not counted by the array templates' counters.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/Allocation.h"

template <class T>
class GPQueueF {
 public:
  T* items = nullptr;
  std::int32_t front = 0;
  std::int32_t back = -1;
  std::int32_t threshold = 10;
  std::int32_t capacity = 0;
  std::int32_t error = 0;
  std::int32_t growBy = 10;

  GPQueueF() = default;
  GPQueueF(const GPQueueF&) = delete;
  GPQueueF& operator=(const GPQueueF&) = delete;
  virtual ~GPQueueF() { platform::ReleaseBlock(items); }

  std::int32_t Count() const { return back - front + 1; }
  bool IsEmpty() const { return back - front + 1 <= 0; }
  T& Front() { return items[front]; }

  void Push(const T& record) {
    if (back + 1 < capacity) {
      items[++back] = record;
      return;
    }
    PushAtEnd(record);
  }

  void Pop() {
    if (back - front + 1 > 0) ++front;
    if (back - front + 1 <= 0) {
      front = 0;
      back = -1;
    }
    if (front > threshold) Compact();
  }

  void SetSize(std::int32_t n) {
    if (n == capacity) return;
    if (n <= 0) {
      Release();
      error = 0;
      return;
    }
    if (back - front + 1 <= 0) {
      Release();
      error = 0;
      items = platform::AllocateBlock<T>(n);
      if (items == nullptr) {
        error = 1;
        return;
      }
      capacity = n;
      return;
    }
    T* block = platform::AllocateBlock<T>(n);
    if (block == nullptr) {
      error = 1;
      return;
    }
    const std::int32_t kept = std::min(capacity, n);
    if constexpr (std::is_trivially_copyable_v<T>) {
      if (kept > 0) std::memcpy(static_cast<void*>(block), items, sizeof(T) * static_cast<std::size_t>(kept));
    } else {
      for (std::int32_t i = 0; i < kept; ++i) block[i] = std::move(items[i]);
    }
    platform::ReleaseBlock(items);
    items = block;
    capacity = n;
    front = std::min(front, n - 1);
    back = std::min(back, n - 1);
  }

 private:
  // A push that finds the block's end: the live records move to its start, or
  // it grows. Kept out of Push so that the common push is inlined.
  [[gnu::noinline]] void PushAtEnd(const T& record) {
    if (front > 0) {
      Compact();
      items[++back] = record;
      return;
    }
    if (growBy < 1) growBy = 1;
    const std::int32_t before = capacity;
    SetSize(capacity + growBy);
    if (capacity == before || items == nullptr) return;  // growth refused: record dropped
    items[++back] = record;
  }

  void Compact() {
    const std::int32_t live = back - front + 1;
    if constexpr (std::is_trivially_copyable_v<T>) {
      if (live > 0) std::memmove(static_cast<void*>(items), items + front, sizeof(T) * static_cast<std::size_t>(live));
    } else {
      for (std::int32_t i = 0; i < live; ++i) items[i] = std::move(items[front + i]);
    }
    back = live - 1;
    front = 0;
  }

  void Release() {
    platform::ReleaseBlock(items);
    items = nullptr;
    front = 0;
    back = -1;
    capacity = 0;
  }
};
