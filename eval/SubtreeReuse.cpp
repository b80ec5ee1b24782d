#include "eval/SubtreeReuse.h"

#include <bit>
#include <cstring>
#include <limits>

#include "eval/EvalWorkspace.h"
#include "rules/WideRows.h"

namespace {

constexpr std::int32_t kNotKept = std::numeric_limits<std::int32_t>::min();

// Deeper nesting (only a damaged file holds such trees) is left unplanned.
constexpr std::int32_t kMaxNesting = 4096;

// A node whose children the evaluator computes before it.
bool HasChildren(const GPNode& node) { return node.nodeType != kNodeConstant && node.nodeType < kFirstCustomNodeType; }

// Marks the end of every occurrence in the subtree at `i`, walking it as the
// evaluator does; the index past it, or -1 when it runs past the tree.
std::int32_t MarkEnds(const RuleTree& tree, std::int32_t i, GPArrayF<SubtreeReuse::Occurrence>& plan,
                      std::int32_t nesting) {
  if (i < 0 || i >= tree.count || nesting > kMaxNesting) return -1;
  const GPNode& node = tree.items[i];
  std::int32_t j = i + 1;
  if (HasChildren(node)) {
    for (std::int32_t c = 0; c < node.arity; ++c) {
      j = MarkEnds(tree, j, plan, nesting + 1);
      if (j < 0) return -1;
    }
  }
  plan.items[i].end = j;
  return j;
}

std::uint64_t ValueBits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The fields the evaluation of a node reads.
bool SameNode(const GPNode& a, const GPNode& b) {
  return a.nodeType == b.nodeType && a.arity == b.arity && a.valType == b.valType && a.barShift == b.barShift &&
         a.dataSeries == b.dataSeries && ValueBits(a.value) == ValueBits(b.value) &&
         a.Desc().evalFunc == b.Desc().evalFunc;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdULL;
}

std::uint64_t NodeHash(const GPNode& n) {
  std::uint64_t h = Mix(static_cast<std::uint64_t>(n.nodeType), static_cast<std::uint64_t>(n.arity));
  h = Mix(h, static_cast<std::uint64_t>(n.valType));
  h = Mix(h, static_cast<std::uint64_t>(static_cast<std::uint32_t>(n.barShift)));
  h = Mix(h, static_cast<std::uint64_t>(n.dataSeries));
  h = Mix(h, ValueBits(n.value));
  return Mix(h, reinterpret_cast<std::uintptr_t>(n.Desc().evalFunc));
}

bool SameSubtree(const RuleTree& a, std::int32_t i, const RuleTree& b, std::int32_t j, std::int32_t size) {
  for (std::int32_t k = 0; k < size; ++k)
    if (!SameNode(a.items[i + k], b.items[j + k])) return false;
  return true;
}

}  // namespace

bool SubtreeReuse::Plan(const RuleTree* const* trees, std::int32_t count) {
  planned_ = 0;
  slots_ = 0;
  if (count > kMaxTrees) count = kMaxTrees;
  // The first occurrence of each subtree, by hash, in evaluation order.
  struct First {
    std::uint64_t hash;
    std::int32_t tree, index;
  };
  std::int32_t nodes = 0;
  for (std::int32_t k = 0; k < count; ++k) nodes += trees[k] != nullptr ? trees[k]->count : 0;
  const std::int32_t tableSize = static_cast<std::int32_t>(std::bit_ceil(static_cast<std::uint32_t>(2 * nodes + 2)));
  GPArrayF<std::uint64_t>& table = hashes_;  // hash, then tree and index packed; 0 is free
  if (!FitCount(table, 2 * tableSize)) return false;
  std::memset(table.items, 0, sizeof(std::uint64_t) * static_cast<std::size_t>(table.count));
  std::int32_t roots[kMaxTrees] = {};
  for (std::int32_t k = 0; k < count; ++k) {
    trees_[k] = trees[k];
    GPArrayF<Occurrence>& plan = plans_[k];
    const RuleTree* tree = trees[k];
    if (tree == nullptr || tree->count == 0 || !FitCount(plan, tree->count)) {
      plan.count = 0;
      continue;
    }
    for (Occurrence& o : plan) o = Occurrence{};
    roots[k] = MarkEnds(*tree, 0, plan, 0);
    if (roots[k] < 0) plan.count = 0;
  }
  for (std::int32_t k = count; k < kMaxTrees; ++k) trees_[k] = nullptr;

  for (std::int32_t k = 0; k < count; ++k) {
    if (plans_[k].count == 0) continue;
    const RuleTree& tree = *trees_[k];
    GPArrayF<Occurrence>& plan = plans_[k];
    for (std::int32_t i = 0; i < roots[k];) {
      if (tree.items[i].nodeType == kNodeConstant) {
        ++i;
        continue;
      }
      const std::int32_t end = plan.items[i].end;
      std::uint64_t hash = 0;
      for (std::int32_t j = i; j < end; ++j) hash = Mix(hash, NodeHash(tree.items[j]));
      hash |= 1;  // never 0, which marks a free place
      std::int32_t at = static_cast<std::int32_t>(hash & static_cast<std::uint64_t>(tableSize - 1));
      while (table.items[2 * at] != 0 && table.items[2 * at] != hash) at = (at + 1) & (tableSize - 1);
      if (table.items[2 * at] == 0) {
        table.items[2 * at] = hash;
        table.items[2 * at + 1] = static_cast<std::uint64_t>(k) << 32 | static_cast<std::uint32_t>(i);
        ++i;
        continue;
      }
      // The earliest occurrence with this hash: it is computed (an occurrence
      // inside a subtree that takes a copy has an earlier twin in the copy's
      // source), and it ends before this one starts.
      const std::int32_t k0 = static_cast<std::int32_t>(table.items[2 * at + 1] >> 32);
      const std::int32_t i0 = static_cast<std::int32_t>(table.items[2 * at + 1] & 0xffffffffu);
      Occurrence& source = plans_[k0].items[i0];
      if (source.end - i0 != end - i || !SameSubtree(*trees_[k0], i0, tree, i, end - i)) {
        ++i;
        continue;
      }
      if (source.keep < 0) source.keep = slots_++;
      plan.items[i].take = source.keep;
      i = end;  // what lies inside is not computed
    }
  }
  if (copies_.count < slots_) copies_.SetSize(slots_);
  if (!FitCount(kept_, slots_) || copies_.count < slots_) {
    slots_ = 0;
    return false;
  }
  for (std::int32_t& k : kept_) k = kNotKept;
  planned_ = slots_ > 0 ? count : 0;
  return true;
}

const SubtreeReuse::Occurrence* SubtreeReuse::Find(const RuleTree& tree, std::int32_t index) const {
  for (std::int32_t k = 0; k < planned_; ++k) {
    if (trees_[k] != &tree) continue;
    if (index < 0 || index >= plans_[k].count) return nullptr;
    const Occurrence& o = plans_[k].items[index];
    return o.keep >= 0 || o.take >= 0 ? &o : nullptr;
  }
  return nullptr;
}

bool SubtreeReuse::Keep(std::int32_t slot, const GPArrayF<double>& series, std::int32_t indicatorIndex) {
  if (slot < 0 || slot >= slots_) return false;
  GPArrayF<double>& copy = copies_.items[slot];
  if (!FitCount(copy, series.count)) return false;
  indicators::CopyRow(series.items, series.count, copy.items);
  kept_.items[slot] = indicatorIndex;
  return true;
}

bool SubtreeReuse::Take(std::int32_t slot, GPArrayF<double>& out, std::int32_t& indicatorIndex) const {
  if (slot < 0 || slot >= slots_ || kept_.items[slot] == kNotKept) return false;
  const GPArrayF<double>& copy = copies_.items[slot];
  if (!FitCount(out, copy.count)) return false;
  indicators::CopyRow(copy.items, copy.count, out.items);
  indicatorIndex = kept_.items[slot];
  return true;
}
