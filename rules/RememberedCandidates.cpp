// Where each thread's remembered candidate lists live and how they are filled
// (the lookup is inline in the header).

#include "rules/RememberedCandidates.h"

#include <cstring>
#include <memory>
#include <new>

#include "rules/PreparedNodes.h"

namespace remembered_detail {

thread_local constinit const ListsHeader* threadLists = &kNoLists;

namespace {

struct ListsOwner {
  KeptLists* lists = nullptr;
  bool tried = false;
  ~ListsOwner() {
    threadLists = &kNoLists;
    delete lists;
    lists = nullptr;  // with `tried`, a choice made while the thread ends filters anew
  }
};

// Forgets the lists for a new descriptor table.
void Renew(KeptLists& lists) {
  lists.Forget(NodeDescTable.Generation());
  // Every remembered type is built in: the prepared nodes serve when they hold them all.
  lists.prepared = PreparedNode(kFirstCustomNodeType - 1) != nullptr ? PreparedNode(0) : nullptr;
}

}  // namespace

KeptLists* ListsForTable() {
  thread_local ListsOwner owner;
  if (owner.lists == nullptr) {
    if (owner.tried) return nullptr;  // refused before
    owner.tried = true;
    owner.lists = new (std::nothrow) KeptLists();
    if (owner.lists == nullptr) return nullptr;
    threadLists = owner.lists;
  }
  Renew(*owner.lists);
  return owner.lists;
}

}  // namespace remembered_detail

namespace {

// The size of the follow-up block of n candidates (offsets, then the entries),
// or 0 when the follow-ups do not fit it.
std::size_t FollowUpBytes(const GPArrayF<std::int32_t>& followUps, std::int32_t n) {
  std::size_t bytes = 2 * static_cast<std::size_t>(n);
  std::int32_t at = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    if (at >= followUps.count) return 0;
    const std::int32_t count = followUps[at];
    if (count < 0 || count > 255 || at + 1 + count > followUps.count) return 0;
    for (std::int32_t k = at + 1; k <= at + count; ++k)
      if (followUps[k] < 0 || followUps[k] > 255) return 0;
    at += 1 + count;
    bytes += 1 + static_cast<std::size_t>(count);
  }
  return bytes <= 0xFFFF ? bytes : 0;
}

void WriteFollowUps(const GPArrayF<std::int32_t>& followUps, std::int32_t n, std::uint8_t* block) {
  std::size_t entry = 2 * static_cast<std::size_t>(n);
  std::int32_t at = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const auto offset = static_cast<std::uint16_t>(entry);
    std::memcpy(block + 2 * static_cast<std::size_t>(i), &offset, sizeof offset);
    const std::int32_t count = followUps[at];
    for (std::int32_t k = 0; k <= count; ++k) block[entry + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(followUps[at + k]);
    entry += 1 + static_cast<std::size_t>(count);
    at += 1 + count;
  }
}

}  // namespace

void RememberCandidates(const CandidateKey& key, const GPArrayF<GPNodeType>& candidates,
                        const GPArrayF<std::int32_t>* followUps) {
  using namespace remembered_detail;
  KeptLists* lists = ThreadLists();
  if (lists == nullptr || candidates.error != 0 || !key.MayBeKept()) return;
  for (GPNodeType t : candidates)
    if (t < 0 || t >= kFirstCustomNodeType) return;
  const std::size_t followBytes =
      followUps != nullptr && followUps->error == 0 ? FollowUpBytes(*followUps, candidates.count) : 0;
  if (followUps != nullptr && followBytes == 0 && candidates.count > 0) return;  // kept whole or not at all
  const auto count = static_cast<std::size_t>(candidates.count);
  const bool held = candidates.count <= kHeldInSlot;
  const std::size_t listBytes = held ? 0 : count;
  const std::size_t pooled = listBytes + followBytes;
  if (lists->used >= kMostKept || lists->pooled + pooled > kPoolSize) lists->Forget(lists->generation);
  if (pooled > kPoolSize) return;
  Slot& slot = SlotOf(*lists, key);
  if (!slot.key.IsEmptyMark()) return;  // already kept
  slot.key = key;
  slot.count = candidates.count;
  std::uint8_t* types = held ? slot.held : lists->pool.data() + lists->pooled;
  for (std::size_t i = 0; i < count; ++i)
    types[i] = static_cast<std::uint8_t>(candidates[static_cast<std::int32_t>(i)]);
  slot.types = types;
  slot.followUps = nullptr;
  if (followBytes > 0) {
    std::uint8_t* block = lists->pool.data() + lists->pooled + listBytes;
    WriteFollowUps(*followUps, candidates.count, block);
    slot.followUps = block;
  }
  lists->pooled += pooled;
  ++lists->used;
}
