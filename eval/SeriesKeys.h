#pragma once
// The keys under which a worker keeps the series of rule subtrees and order
// nodes (SeriesCache). A key is the context of the series being computed
// followed by what computes it:
// - the context: the print of every market of the run (MarketPrints) with its
//   first and last usable bar and whether it is usable, the market the series
//   are laid on, and the genome's bars back, the one field of the genome an
//   evaluation function reads;
// - a subtree: each node's type, bar shift, value type, arity, data series,
//   value (as the strategy inputs left it, randomised or not) and evaluation
//   function, in the evaluator's order;
// - an order node: its evaluation function, price input, lengths, shift and
//   real value.
// A subtree holding a custom indicator gets no key: its values come from the
// genome's settings, not from the markets.

#include <cstdint>

#include "core/GPArray.h"
#include "eval/OrderNodeReuse.h"
#include "eval/SeriesCache.h"
#include "rules/GPNode.h"

class GPMarkets;
struct EvalWorkspace;

class SeriesKeys {
 public:
  // Where a key lies on the stack of keys being made: a subtree's key stays
  // there while its children's keys are made above it.
  struct Mark {
    std::int32_t from = 0;
    std::int32_t end = 0;  // for a subtree, the index just past it
    std::uint64_t hash = 0;
  };

  // Makes the context of the series computed next on market `market` of the
  // run; false when it could not be made (storage refused), and then no key
  // is made until the next Begin.
  bool Begin(EvalWorkspace& ws, const GPMarkets& markets, std::int32_t market, std::int32_t barsBack);
  // No key is made until the next Begin.
  void End() { ready_ = false; }
  bool Ready() const { return ready_; }

  // Pushes the key of the subtree at `index`; false, with nothing pushed, for
  // a subtree that is not kept (a constant, a node without inputs, one
  // holding a custom indicator, or a damaged tree).
  bool PushSubtree(const RuleTree& tree, std::int32_t index, Mark& mark);
  // Pushes the key of an order node; false where storage was refused.
  bool PushOrderNode(const OrderNodeReuse::Key& node, Mark& mark);
  // The key at `mark`; its words stay where they are until the next push.
  SeriesCache::Key KeyAt(const Mark& mark) const {
    return {stack_.items + mark.from, stack_.count - mark.from, mark.hash};
  }
  // Takes the key at `mark`, and all pushed after it, off the stack.
  void Pop(const Mark& mark) { stack_.count = mark.from; }

 private:
  bool PushContext(std::int32_t kind, Mark& mark);
  bool PushNodes(const RuleTree& tree, std::int32_t index, std::int32_t nesting, std::int32_t& end);
  bool Push(std::uint64_t word);
  void Seal(Mark& mark) const;

  GPArrayF<std::uint64_t> context_;
  GPArrayF<std::uint64_t> stack_;
  bool ready_ = false;
};
