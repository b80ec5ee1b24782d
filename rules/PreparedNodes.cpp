#include "rules/PreparedNodes.h"

#include <memory>
#include <new>

const GPNode& FreshNoneNode() {
  static const GPNode none = [] {
    GPNode node;
    node.InitType(kNodeNone);
    return node;
  }();
  return none;
}

namespace prepared_detail {

thread_local constinit PreparedNodes threadNodes;

namespace {

// Owns this thread's nodes and frees them when the thread ends.
struct NodesOwner {
  std::unique_ptr<GPNode[]> nodes;
  std::int32_t capacity = 0;
  ~NodesOwner() { threadNodes = PreparedNodes{}; }
};

}  // namespace

const PreparedNodes& Prepare() {
  thread_local NodesOwner owner;
  PreparedNodes& kept = threadNodes;
  kept = PreparedNodes{};
  kept.readyFor = NodeDescTable.Generation();  // not tried again before the table changes
  const std::int32_t size = NodeDescTable.GetSize();
  if (owner.capacity < size) {
    owner.nodes.reset(new (std::nothrow) GPNode[static_cast<std::size_t>(size)]);
    owner.capacity = owner.nodes != nullptr ? size : 0;
  }
  if (owner.nodes == nullptr) return kept;
  // Only types whose facts hold their slots: for the others SetType would read
  // the descriptor, and the caller does so itself.
  std::int32_t count = 0;
  while (count < size) {
    const NodeTypeFacts* facts = NodeDescTable.FindFacts(count);
    if (facts == nullptr || !facts->slotsHeld) break;
    GPNode& node = owner.nodes[count];
    node = FreshNoneNode();
    node.SetType(count, facts);
    node.returnType = facts->returnType;
    ++count;
  }
  kept.nodes = owner.nodes.get();
  kept.count = count;
  return kept;
}

}  // namespace prepared_detail
