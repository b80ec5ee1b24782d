#pragma once
// The candidate lists each thread has filtered, kept by the inputs they depend
// on: growing trees asks the same questions over and over (the first argument
// of a comparison with two levels left, the partner of a price, ...), a few
// thousand different ones for a build. The lookup is inline: growth asks it
// about once per node.

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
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
struct CandidateKey {
  const void* list = nullptr;
  std::int32_t kind = 0;
  std::int32_t levels = 0;
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  BarTypeSet bars = 0;
  std::uint32_t unused = 0;  // fills the key to eight-byte words, so that its bytes are all set
  bool operator==(const CandidateKey&) const = default;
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

constexpr std::size_t kSlots = 8192;                     // a power of two
constexpr std::size_t kMostKept = kSlots / 2;            // keeps probe runs short
constexpr std::size_t kPoolSize = std::size_t{1} << 18;  // bytes of kept types

constexpr std::int32_t kHeldInSlot = 8;  // lists this short are kept in their slot
constexpr std::uint32_t kNoFollowUps = ~std::uint32_t{0};

// One cache line: a lookup of a short list reads nothing else.
struct alignas(64) Slot {
  CandidateKey key;
  std::uint32_t offset = 0;  // of the types in the pool, for a longer list
  std::int32_t count = -1;   // -1: empty
  std::uint8_t held[kHeldInSlot] = {};
  std::uint32_t followUps = kNoFollowUps;  // offset of the follow-up block in the pool
};
static_assert(sizeof(Slot) == 64);

// One thread's lists. Kept types are node types below the custom ones (a build
// with custom indicators remembers nothing), so a byte holds each. When the
// descriptor table changes, or the slots or the pool fill up, everything is
// forgotten and filled anew.
struct KeptLists {
  std::array<Slot, kSlots> slots;
  std::array<std::uint8_t, kPoolSize> pool;
  std::size_t used = 0;
  std::size_t pooled = 0;
  std::uint64_t generation = 0;
  const GPNode* prepared = nullptr;  // of this generation, taken along with the lists

  void Forget(std::uint64_t now) {
    for (Slot& slot : slots) slot.count = -1;
    used = pooled = 0;
    generation = now;
  }
};

// Two multiplications: the fields are small numbers but the list address, and a
// collision costs only a longer probe.
inline std::size_t Hash(const CandidateKey& key) {
  const auto word = [](std::int32_t hi, std::int32_t lo) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(hi)) << 32 | static_cast<std::uint32_t>(lo);
  };
  std::uint64_t h = (reinterpret_cast<std::uintptr_t>(key.list) ^ word(key.kind, key.levels)) * 0x9E3779B97F4A7C15ull;
  h ^= word(key.a, key.b) ^ (word(key.c, key.d) << 7) ^ (static_cast<std::uint64_t>(key.bars) << 29);
  h *= 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(h >> 40);
}

// This thread's lists, or null before their first use (and when memory ran out:
// every choice then filters anew). Freed by their owner when the thread ends.
extern thread_local constinit KeptLists* threadLists;
// Makes them on first use; null when memory runs out.
KeptLists* MakeThreadLists();
// Forgets them for a new descriptor table.
void Renew(KeptLists& lists);

inline KeptLists* ThreadLists() {
  KeptLists* kept = threadLists;
  if (kept == nullptr) return MakeThreadLists();
  if (kept->generation != NodeDescTable.Generation()) Renew(*kept);
  return kept;
}

// Keys have no padding, so equal keys are equal bytes; compared so, the test
// takes a few wide comparisons instead of one per field.
static_assert(std::has_unique_object_representations_v<CandidateKey>);
inline bool SameKey(const CandidateKey& a, const CandidateKey& b) {
  return std::memcmp(&a, &b, sizeof(CandidateKey)) == 0;
}

// The slot of `key`, or the empty slot where it belongs.
inline Slot& SlotOf(KeptLists& lists, const CandidateKey& key) {
  for (std::size_t i = Hash(key);; ++i) {
    Slot& slot = lists.slots[i & (kSlots - 1)];
    if (slot.count < 0 || SameKey(slot.key, key)) return slot;
  }
}

}  // namespace remembered_detail

inline RememberedList RememberedCandidates(const CandidateKey& key) {
  using namespace remembered_detail;
  KeptLists* lists = ThreadLists();
  if (lists == nullptr) return {};
  const Slot& slot = SlotOf(*lists, key);
  if (slot.count < 0) return {};
  return {slot.count <= kHeldInSlot ? slot.held : lists->pool.data() + slot.offset, slot.count, lists->prepared,
          slot.followUps != kNoFollowUps ? lists->pool.data() + slot.followUps : nullptr};
}
