#pragma once
// Results of a field reader kept per distinct field text. Reading a date or a
// time under one set of settings always gives the same result for the same
// text, and the fields of a price file repeat (every bar of a day has its date,
// every day the same times), so a file's distinct texts are parsed once each.
// Slots are found by a hash of the text; a newer text takes the slot over.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

template <class Result>
class FieldMemo {
 public:
  FieldMemo() : slots_(kSlots) {}

  // The result kept for `text`, or null.
  const Result* Find(std::string_view text) const {
    if (text.size() > kMaxText) return nullptr;
    const Slot& slot = slots_[SlotOf(text)];
    if (slot.length != text.size() || std::memcmp(slot.text, text.data(), text.size()) != 0) return nullptr;
    return &slot.result;
  }

  void Keep(std::string_view text, const Result& result) {
    if (text.size() > kMaxText) return;
    Slot& slot = slots_[SlotOf(text)];
    slot.length = static_cast<std::uint8_t>(text.size());
    std::memcpy(slot.text, text.data(), text.size());
    slot.result = result;
  }

 private:
  static constexpr std::size_t kSlots = 4096;  // a power of two
  static constexpr std::size_t kMaxText = 31;  // longer texts are not kept

  struct Slot {
    std::uint8_t length = 0xFF;  // no text
    char text[kMaxText];
    Result result;
  };

  static std::size_t SlotOf(std::string_view text) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return hash & (kSlots - 1);
  }

  std::vector<Slot> slots_;
};
