#pragma once
// The candidate lists each thread has filtered, kept by the inputs they depend
// on: growing trees asks the same questions over and over (the first argument
// of a comparison with two levels left, the partner of a price, ...), a few
// thousand different ones for a build. The lookup is inline: growth asks it
// about once per node.

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/GPArray.h"
#include "rules/GPNode.h"
#include "rules/NodeDescTable.h"
#include "rules/RuleTypes.h"

// Bar types as a set (bit b: bar type b), so that a choice looks up the markets
// it may read once rather than once per candidate.
using BarTypeSet = std::uint32_t;
inline constexpr BarTypeSet kAnyBarTypeAllowed = BarTypeSet{1} << 31;  // allowed whatever the type's flags

// What a choice's candidates depend on once the build has no custom indicators:
// the descriptor list filtered (stored descriptors never change, so its address
// names its contents), the kind of slot, the levels left, the kind's own inputs
// and the bar types it may read. The descriptor table's facts are checked apart.
// The fields are joined into whole words as the key is made: a lookup right after
// compares and hashes those words, and a word written whole is read back whole
// (two halves written apart and read as one word stall the read). The kind and
// the levels share the word of the bar types: a key whose kind or levels need
// more than 16 bits is never kept (nothing is remembered under it).
class CandidateKey {
 public:
  CandidateKey() = default;
  CandidateKey(const void* list, std::int32_t kind, std::int32_t levels, std::int32_t a, std::int32_t b,
               std::int32_t c, std::int32_t d, BarTypeSet bars)
      : list_(Fits16(kind) && Fits16(levels) ? reinterpret_cast<std::uintptr_t>(list) : kNeverKept),
        ab_(Join(a, b)),
        cd_(Join(c, d)),
        kindLevelsBars_(static_cast<std::uint64_t>(bars) << 32 | Low16(levels) << 16 | Low16(kind)) {}
  bool operator==(const CandidateKey&) const = default;
  // Whether this is the key of an empty slot, which no key made from a list is.
  bool IsEmptyMark() const { return list_ == kEmptyMark; }
  // Whether lists may be kept under this key.
  bool MayBeKept() const { return list_ != kNeverKept; }
  // The fields are small numbers but the list address: summed at steps of three
  // bits (one address computation each) they spread over the low bits, and one
  // multiplication carries every bit into the top ones, the ones to pick a slot
  // by. A collision costs only a longer probe.
  std::uint64_t Hash() const {
    const std::uint64_t x = list_ + 8 * (kindLevelsBars_ + 8 * (ab_ + 8 * cd_));
    return x * 0x9E3779B97F4A7C15ull;
  }
  // Marks a slot's key empty.
  void Clear() { list_ = kEmptyMark; }

 private:
  static std::uint64_t Join(std::int32_t lo, std::int32_t hi) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(hi)) << 32 | static_cast<std::uint32_t>(lo);
  }
  static constexpr std::uint64_t Low16(std::int32_t v) { return static_cast<std::uint16_t>(v); }
  static constexpr bool Fits16(std::int32_t v) { return v == static_cast<std::int16_t>(v); }
  // No list lies at the last two addresses.
  static constexpr std::uint64_t kEmptyMark = ~std::uint64_t{0};
  static constexpr std::uint64_t kNeverKept = ~std::uint64_t{1};
  std::uint64_t list_ = 0;
  std::uint64_t ab_ = 0;
  std::uint64_t cd_ = 0;
  std::uint64_t kindLevelsBars_ = 0;
};

// A remembered list: its types (null when none is remembered) and count, and
// this thread's prepared node of every built-in type (see PreparedNode), or null.
// With the list, what was remembered beside each candidate, if anything.
struct RememberedList {
  const std::uint8_t* types = nullptr;
  std::int32_t count = 0;
  const GPNode* prepared = nullptr;
  const std::uint8_t* followUps = nullptr;  // see FollowUpOf; null when none were kept
};

// This thread's remembered candidates of `key` under the current descriptor table.
inline RememberedList RememberedCandidates(const CandidateKey& key);
// Remembers a filtered list of built-in types under `key` (a list holding any
// other type is not kept). Also used for lists of value types below 96.
// `followUps`, where given, holds for each candidate in turn a count n and n
// values below 256: what a choice needs next once it has picked that candidate.
void RememberCandidates(const CandidateKey& key, const GPArrayF<GPNodeType>& candidates,
                        const GPArrayF<std::int32_t>* followUps = nullptr);
// The entry remembered beside candidate i of a list: its count n, then n values.
inline const std::uint8_t* FollowUpOf(const std::uint8_t* followUps, std::int32_t i) {
  std::uint16_t at = 0;  // the block starts with the offset of each candidate's entry
  std::memcpy(&at, followUps + 2 * static_cast<std::size_t>(i), sizeof at);
  return followUps + at;
}

namespace remembered_detail {

constexpr int kSlotBits = 13;
constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
constexpr std::size_t kMostKept = kSlots / 2;            // keeps probe runs short
constexpr std::size_t kPoolSize = std::size_t{1} << 18;  // bytes of kept types

constexpr std::int32_t kHeldInSlot = 8;  // lists this short are kept in their slot

// One cache line: a lookup of a short list reads nothing else, and finds there
// what it hands out.
struct alignas(64) Slot {
  CandidateKey key;                          // an empty slot's holds the empty mark (see KeptLists::Forget)
  const std::uint8_t* types = nullptr;       // `held` or in the pool
  const std::uint8_t* followUps = nullptr;   // the follow-up block in the pool, or null
  std::int32_t count = 0;
  std::uint8_t held[kHeldInSlot] = {};
};
static_assert(sizeof(Slot) == 64);

// What a lookup reads of one thread's lists besides the slot: the table
// generation they serve and the prepared nodes that go with it.
struct ListsHeader {
  std::uint64_t generation = 0;
  const GPNode* prepared = nullptr;  // of this generation, taken along with the lists
};

// One thread's lists. Kept types are node types below the custom ones (a build
// with custom indicators remembers nothing), so a byte holds each. When the
// descriptor table changes, or the slots or the pool fill up, everything is
// forgotten and filled anew.
struct KeptLists : ListsHeader {
  std::array<Slot, kSlots> slots;
  std::array<std::uint8_t, kPoolSize> pool;
  std::size_t used = 0;
  std::size_t pooled = 0;

  void Forget(std::uint64_t now) {
    for (Slot& slot : slots) slot.key.Clear();
    used = pooled = 0;
    generation = now;
  }
};

// Stands for a thread's lists before they are made (and when memory ran out:
// every choice then filters anew): its generation is never the table's, so the
// one test that the lists serve the table also catches lists not made.
inline constexpr ListsHeader kNoLists{~std::uint64_t{0}, nullptr};
// This thread's lists, or kNoLists. Freed by their owner when the thread ends.
extern thread_local constinit const ListsHeader* threadLists;
// This thread's lists made or renewed for the current table; null when memory ran out.
KeptLists* ListsForTable();

inline KeptLists* ThreadLists() {
  const ListsHeader* kept = threadLists;
  if (kept->generation != NodeDescTable.Generation()) return ListsForTable();
  // The generation matched, so these are real lists (see kNoLists).
  return static_cast<KeptLists*>(const_cast<ListsHeader*>(kept));
}

// Where the probe for `key` starts: the top bits of its hash.
inline std::size_t FirstSlot(const CandidateKey& key) {
  return static_cast<std::size_t>(key.Hash() >> (64 - kSlotBits));
}

// The slot of `key`, or the empty slot where it belongs.
inline Slot& SlotOf(KeptLists& lists, const CandidateKey& key) {
  for (std::size_t i = FirstSlot(key);; ++i) {
    Slot& slot = lists.slots[i & (kSlots - 1)];
    if (slot.key == key || slot.key.IsEmptyMark()) return slot;
  }
}

}  // namespace remembered_detail

inline RememberedList RememberedCandidates(const CandidateKey& key) {
  using namespace remembered_detail;
  KeptLists* lists = ThreadLists();
  if (lists == nullptr) return {};
  // The probe returns from where it stops, so that a found slot is not tested again.
  for (std::size_t i = FirstSlot(key);; ++i) {
    const Slot& slot = lists->slots[i & (kSlots - 1)];
    if (slot.key == key) {
      // A kept list always has its types: told to the compiler, the caller's
      // test for a list found folds into the key compare.
      if (slot.types == nullptr) __builtin_unreachable();
      return {slot.types, slot.count, lists->prepared, slot.followUps};
    }
    if (slot.key.IsEmptyMark()) return {};
  }
}
