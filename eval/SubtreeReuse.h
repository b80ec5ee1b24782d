#pragma once
// Subtrees that occur more than once among the trees of one market's rule
// series (the long and short entry trees of a mirrored strategy share their
// indicators, a tree may test one indicator twice) are computed once: the first
// occurrence keeps a copy of its series and every later one takes the copy.
// A series depends only on the subtree's nodes, the genome and the market, so
// the copy is exactly what the later occurrence would compute.

#include <cstdint>

#include "core/GPArray.h"
#include "rules/GPNode.h"

class SubtreeReuse {
 public:
  static constexpr std::int32_t kMaxTrees = 4;

  // What the evaluation of one occurrence does besides computing it.
  struct Occurrence {
    std::int32_t end = 0;    // index just past the subtree
    std::int32_t keep = -1;  // the copy it keeps for later occurrences, or -1
    std::int32_t take = -1;  // the copy it takes instead of being computed, or -1
  };

  // Plans the reuse among `trees`, evaluated in this order (at most kMaxTrees;
  // null entries are not evaluated) for one market; copies kept for an earlier
  // plan are forgotten. False when storage was refused: nothing is planned.
  bool Plan(const RuleTree* const* trees, std::int32_t count);
  // Forgets the plan: no occurrence is reused until the next one.
  void Clear() { planned_ = 0; }

  // The plan of the occurrence at `index` of `tree`; null when the tree is not
  // planned or the occurrence neither keeps nor takes a copy.
  const Occurrence* Find(const RuleTree& tree, std::int32_t index) const;

  // Keeps `series` as copy `slot`, with the indicator index its computation
  // left in the error record; false when storage was refused (later
  // occurrences are then computed).
  bool Keep(std::int32_t slot, const GPArrayF<double>& series, std::int32_t indicatorIndex);
  // Copies the kept series `slot` into `out` and gives its indicator index;
  // false when it was not kept or storage was refused.
  bool Take(std::int32_t slot, GPArrayF<double>& out, std::int32_t& indicatorIndex) const;

 private:
  const RuleTree* trees_[kMaxTrees] = {};
  GPArrayF<Occurrence> plans_[kMaxTrees];
  GPArrayF<std::uint64_t> hashes_;
  GPArrayF<GPArrayF<double>> copies_;  // handed over, not copied, when the list grows
  GPArrayF<std::int32_t> kept_;  // per copy: its indicator index, or a mark while not kept
  std::int32_t planned_ = 0;
  std::int32_t slots_ = 0;
};
