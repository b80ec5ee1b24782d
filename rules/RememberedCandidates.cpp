// Where each thread's remembered candidate lists live and how they are filled
// (the lookup is inline in the header).

#include "rules/RememberedCandidates.h"

#include "rules/PreparedNodes.h"

#include <memory>
#include <new>

namespace remembered_detail {

thread_local constinit KeptLists* threadLists = nullptr;

namespace {

struct ListsOwner {
  KeptLists* lists = nullptr;
  bool tried = false;
  ~ListsOwner() {
    threadLists = nullptr;
    delete lists;
  }
};

}  // namespace

KeptLists* MakeThreadLists() {
  thread_local ListsOwner owner;
  if (owner.tried) return nullptr;  // refused before
  owner.tried = true;
  owner.lists = new (std::nothrow) KeptLists();
  if (owner.lists != nullptr) Renew(*owner.lists);
  threadLists = owner.lists;
  return threadLists;
}

void Renew(KeptLists& lists) {
  lists.Forget(NodeDescTable.Generation());
  // Every remembered type is built in: the prepared nodes serve when they hold them all.
  lists.prepared = PreparedNode(kFirstCustomNodeType - 1) != nullptr ? PreparedNode(0) : nullptr;
}

}  // namespace remembered_detail

void RememberCandidates(const CandidateKey& key, const GPArrayF<GPNodeType>& candidates) {
  using namespace remembered_detail;
  KeptLists* lists = ThreadLists();
  if (lists == nullptr || candidates.error != 0) return;
  for (GPNodeType t : candidates)
    if (t < 0 || t >= kFirstCustomNodeType) return;
  const auto count = static_cast<std::size_t>(candidates.count);
  const bool held = candidates.count <= kHeldInSlot;
  const std::size_t pooled = held ? 0 : count;
  if (lists->used >= kMostKept || lists->pooled + pooled > kPoolSize) lists->Forget(lists->generation);
  if (pooled > kPoolSize) return;
  Slot& slot = SlotOf(*lists, key);
  if (slot.count >= 0) return;  // already kept
  slot.key = key;
  slot.offset = static_cast<std::uint32_t>(lists->pooled);
  slot.count = candidates.count;
  std::uint8_t* types = held ? slot.held : lists->pool.data() + lists->pooled;
  for (std::size_t i = 0; i < count; ++i)
    types[i] = static_cast<std::uint8_t>(candidates[static_cast<std::int32_t>(i)]);
  lists->pooled += pooled;
  ++lists->used;
}
