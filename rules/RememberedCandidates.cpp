// The candidate lists each thread has filtered, kept by the inputs they depend
// on: growing trees asks the same questions over and over (the first argument
// of a comparison with two levels left, the partner of a price, ...), a few
// thousand different ones for a build.

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "rules/NodeDescTable.h"
#include "rules/RandomArgumentSteps.h"

namespace {

constexpr std::size_t kSlots = 8192;                 // a power of two
constexpr std::size_t kMostKept = kSlots / 2;        // keeps probe runs short
constexpr std::size_t kPoolSize = std::size_t{1} << 18;  // bytes of kept types

struct Slot {
  CandidateKey key;
  std::uint32_t offset = 0;  // of the types in the pool
  std::int32_t count = -1;   // -1: empty
};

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

// This thread's lists, current for the descriptor table, made on first use;
// null when memory runs out (every choice then filters anew). The pointer is
// read on every choice; its owner frees the lists when the thread ends.
thread_local constinit KeptLists* threadLists = nullptr;

struct ListsOwner {
  KeptLists* lists = nullptr;
  bool tried = false;
  ~ListsOwner() {
    threadLists = nullptr;
    delete lists;
  }
};

KeptLists* MakeThreadLists() {
  thread_local ListsOwner owner;
  if (owner.tried) return nullptr;  // refused before
  owner.tried = true;
  owner.lists = new (std::nothrow) KeptLists();
  if (owner.lists != nullptr) owner.lists->Forget(NodeDescTable.Generation());
  threadLists = owner.lists;
  return threadLists;
}

inline KeptLists* ThreadLists() {
  KeptLists* kept = threadLists;
  if (kept == nullptr) return MakeThreadLists();
  if (kept->generation != NodeDescTable.Generation()) kept->Forget(NodeDescTable.Generation());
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

}  // namespace

std::pair<const std::uint8_t*, std::int32_t> RememberedCandidates(const CandidateKey& key) {
  KeptLists* lists = ThreadLists();
  if (lists == nullptr) return {nullptr, 0};
  const Slot& slot = SlotOf(*lists, key);
  if (slot.count < 0) return {nullptr, 0};
  return {lists->pool.data() + slot.offset, slot.count};
}

void RememberCandidates(const CandidateKey& key, const GPArrayF<GPNodeType>& candidates) {
  KeptLists* lists = ThreadLists();
  if (lists == nullptr || candidates.error != 0) return;
  for (GPNodeType t : candidates)
    if (t < 0 || t >= kFirstCustomNodeType) return;
  const auto count = static_cast<std::size_t>(candidates.count);
  if (lists->used >= kMostKept || lists->pooled + count > kPoolSize) lists->Forget(lists->generation);
  if (count > kPoolSize) return;
  Slot& slot = SlotOf(*lists, key);
  if (slot.count >= 0) return;  // already kept
  slot.key = key;
  slot.offset = static_cast<std::uint32_t>(lists->pooled);
  slot.count = candidates.count;
  for (std::size_t i = 0; i < count; ++i)
    lists->pool[lists->pooled + i] = static_cast<std::uint8_t>(candidates[static_cast<std::int32_t>(i)]);
  lists->pooled += count;
  ++lists->used;
}
