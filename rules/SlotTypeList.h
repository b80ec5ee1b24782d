#pragma once
// The value types of a node's argument slots, held inside the node: a node has at
// most four slots, so copying a rule tree copies these with the node and
// allocates nothing per node. Used like the other growable arrays (items, count,
// error, Add, SetSize); a request beyond four slots sets the error flag and
// changes nothing.

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/GPArray.h"
#include "rules/RuleTypes.h"

class SlotTypeList {
 public:
  static constexpr std::int32_t kMaxSlots = 4;

  std::array<GPValType, kMaxSlots> items{};
  std::int32_t count = 0;
  std::int32_t error = 0;

  SlotTypeList() = default;
  SlotTypeList& operator=(const GPArrayF<GPValType>& list) {
    SetSize(list.count);
    for (std::int32_t i = 0; i < count; ++i) items[static_cast<std::size_t>(i)] = list[i];
    return *this;
  }

  std::int32_t GetSize() const { return count; }
  GPValType& operator[](std::int32_t i) { return items[static_cast<std::size_t>(i)]; }
  GPValType operator[](std::int32_t i) const { return items[static_cast<std::size_t>(i)]; }
  GPValType& ElementAt(std::int32_t i) { return (*this)[i]; }
  GPValType* begin() { return items.data(); }
  GPValType* end() { return items.data() + count; }
  const GPValType* begin() const { return items.data(); }
  const GPValType* end() const { return items.data() + count; }

  // New slots hold 14 (undefined).
  void SetSize(std::int32_t n) {
    if (n > kMaxSlots) {
      error = 1;
      return;
    }
    n = std::max(n, 0);
    for (std::int32_t i = std::max(count, 0); i < n; ++i) items[static_cast<std::size_t>(i)] = kValUndefined;
    count = n;
  }
  void Add(GPValType v) {
    if (count >= kMaxSlots) {
      error = 1;
      return;
    }
    items[static_cast<std::size_t>(count++)] = v;
  }
  void RemoveAll() {
    count = 0;
    error = 0;
  }

  bool operator==(const SlotTypeList& other) const {
    return count == other.count && std::equal(begin(), end(), other.begin());
  }
};
