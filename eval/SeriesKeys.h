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
// The series of a market whose prices were drawn at random are met only
// during the evaluation that drew them: their context is the evaluation's
// own, and only a series that occurs more than once in it is kept.

#include <cstdint>

#include "core/GPArray.h"
#include "eval/OrderNodeKey.h"
#include "eval/SeriesCache.h"
#include "rules/GPNode.h"

class GPMarkets;
class GPOrder;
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
  // run, `drawn` where its prices were drawn at random; false when it could
  // not be made (storage refused), and then no key is made until the next Begin.
  bool Begin(EvalWorkspace& ws, const GPMarkets& markets, std::int32_t market, std::int32_t barsBack, bool drawn);
  // No key is made until the next Begin.
  void End() {
    ready_ = false;
    noted_ = 0;
  }
  bool Ready() const { return ready_; }
  bool Drawn() const { return drawn_; }

  // Notes the series computed for this market that occur more than once: the
  // subtrees of `trees` and the price-order nodes of `lists` (null entries
  // skipped), in the order they are computed. The first occurrence is then
  // kept at once for the later ones (Repeats); what lies inside a later
  // occurrence is not computed, so it is not counted.
  void NoteRepeats(const RuleTree* const* trees, std::int32_t treeCount, const GPArray<GPOrder>* const* lists,
                   std::int32_t listCount, const NodeDescTableType& table, std::int32_t bars);
  // Whether the key at `mark` was noted as occurring more than once.
  bool Repeats(const Mark& mark) const;

  // Pushes the key of the subtree at `index`; false, with nothing pushed, for
  // a subtree that is not kept (a constant, a node without inputs that does
  // not repeat in this evaluation, one holding a custom indicator, or a
  // damaged tree).
  bool PushSubtree(const RuleTree& tree, std::int32_t index, Mark& mark);
  // Pushes the key of an order node; false where storage was refused.
  bool PushOrderNode(const OrderNodeKey& node, Mark& mark);
  // The key at `mark`; its words stay where they are until the next push.
  SeriesCache::Key KeyAt(const Mark& mark) const {
    return {stack_.items + mark.from, stack_.count - mark.from, mark.hash};
  }
  // Takes the key at `mark`, and all pushed after it, off the stack.
  void Pop(const Mark& mark) { stack_.count = mark.from; }

 private:
  bool PushContext(std::int32_t kind, Mark& mark);
  bool Push(std::uint64_t word);
  void Seal(Mark& mark) const;
  void Note(std::uint64_t hash, bool& again);
  std::uint64_t Seed(std::uint64_t kind) const;  // the hash of a key's kind and context

  GPArrayF<std::uint64_t> context_;
  GPArrayF<std::uint64_t> stack_;
  // Per place, a key's hash and how often it was noted (0: a free place); a
  // power of two places long.
  GPArrayF<std::uint64_t> notes_;
  std::int32_t noted_ = 0;  // places of notes_ in use; 0 where nothing is noted
  std::uint64_t draws_ = 0;  // the evaluations of drawn prices so far
  bool ready_ = false;
  bool drawn_ = false;
};
