#pragma once
// Results of a field reader kept per distinct field text. Reading a date or a
// time under one set of settings always gives the same result for the same
// text, and the fields of a price file repeat (every bar of a day has its date,
// every day the same times), so a file's distinct texts are parsed once each.
// A text hashes to a set of a few slots; when all are taken, a newer text takes
// one over, in turn, so texts that share a set do not evict each other.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

template <class Result>
class FieldMemo {
 public:
  FieldMemo() : slots_(kSets * kWays) {}
  FieldMemo(const FieldMemo&) = delete;  // last_ points into slots_
  FieldMemo& operator=(const FieldMemo&) = delete;

  // The result kept for `text`, or null.
  const Result* Find(std::string_view text) const {
    if (text.size() > kMaxText) return nullptr;
    // Rows in a row mostly repeat the text before (the date of one day's bars).
    if (last_ != nullptr && Holds(*last_, text)) return &last_->result;
    const Slot* set = &slots_[SetOf(text) * kWays];
    for (std::size_t way = 0; way < kWays; ++way) {
      const Slot& slot = set[way];
      if (Holds(slot, text)) {
        last_ = &slot;
        return &slot.result;
      }
    }
    return nullptr;
  }

  void Keep(std::string_view text, const Result& result) {
    if (text.size() > kMaxText) return;
    const std::size_t set = SetOf(text);
    std::size_t way = 0;
    while (way < kWays && slots_[set * kWays + way].length != kEmpty) ++way;
    if (way == kWays) way = next_[set]++ % kWays;
    Slot& slot = slots_[set * kWays + way];
    slot.length = static_cast<std::uint8_t>(text.size());
    std::memcpy(slot.text, text.data(), text.size());
    slot.result = result;
    last_ = &slot;
  }

 private:
  static constexpr std::size_t kSets = 1024;  // a power of two
  static constexpr std::size_t kWays = 4;
  static constexpr std::size_t kMaxText = 31;  // longer texts are not kept
  static constexpr std::uint8_t kEmpty = 0xFF;

  struct Slot {
    std::uint8_t length = kEmpty;
    char text[kMaxText];
    Result result;
  };

  static bool Holds(const Slot& slot, std::string_view text) {
    return slot.length == text.size() && std::memcmp(slot.text, text.data(), text.size()) == 0;
  }

  static std::size_t SetOf(std::string_view text) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return (hash ^ (hash >> 16)) & (kSets - 1);
  }

  std::vector<Slot> slots_;
  mutable const Slot* last_ = nullptr;  // the slot found or kept last
  std::vector<std::uint8_t> next_ = std::vector<std::uint8_t>(kSets);  // per set: the way to take over next
};
