#include "eval/SeriesKeys.h"

#include <bit>
#include <limits>

#include "data/GPMarkets.h"
#include "eval/EvalWorkspace.h"
#include "rules/RuleNodeIndices.h"

namespace {

// Deeper nesting (only a damaged file holds such trees) gets no key.
constexpr std::int32_t kMostNesting = 512;
constexpr std::uint64_t kSubtreeKind = 1, kOrderNodeKind = 2;

std::uint64_t Word(std::int32_t v) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)); }
std::uint64_t Pair(std::int32_t low, std::int32_t high) { return Word(low) | Word(high) << 32; }

bool FitsHalfWord(std::int32_t v) { return v >= 0 && v <= std::numeric_limits<std::uint16_t>::max(); }

}  // namespace

bool SeriesKeys::Begin(EvalWorkspace& ws, const GPMarkets& markets, std::int32_t market, std::int32_t barsBack) {
  ready_ = false;
  const std::int32_t n = markets.GetNumMarkets();
  if (market < 0 || market >= n || ws.MarketStates.count < n || ws.InvalidFlags.count < n) return false;
  if (!FitCount(context_, 2 + 3 * n)) return false;
  std::uint64_t* w = context_.items;
  *w++ = Pair(market, n);
  *w++ = Word(barsBack);
  for (std::int32_t i = 0; i < n; ++i) {
    std::uint64_t print = 0;
    if (!ws.Prints.Get(markets.GetMarket(i), i, print)) return false;
    const CalcData& c = ws.MarketStates.items[i];
    *w++ = print;
    *w++ = Pair(c.firstBar, c.lastBar);
    *w++ = Word(ws.InvalidFlags.items[i]);
  }
  stack_.count = 0;
  ready_ = true;
  return true;
}

bool SeriesKeys::Push(std::uint64_t word) {
  if (stack_.count == stack_.capacity) {
    // Grown by half again at least, so that a deep tree's keys copy the stack only a few times.
    GPArrayF<std::uint64_t> grown;
    if (!FitCount(grown, std::max(64, stack_.capacity + stack_.capacity / 2))) return false;
    std::copy_n(stack_.items, stack_.count, grown.items);
    grown.count = stack_.count;
    std::swap(grown, stack_);
  }
  stack_.items[stack_.count++] = word;
  return true;
}

bool SeriesKeys::PushContext(std::int32_t kind, Mark& mark) {
  mark.from = stack_.count;
  if (!Push(kind)) return false;
  for (std::uint64_t word : context_)
    if (!Push(word)) return false;
  return true;
}

bool SeriesKeys::PushNodes(const RuleTree& tree, std::int32_t index, std::int32_t nesting, std::int32_t& end) {
  if (index < 0 || index >= tree.count || nesting > kMostNesting) return false;
  const GPNode& node = tree.items[index];
  if (node.nodeType >= kFirstCustomNodeType || !FitsHalfWord(node.arity) || !FitsHalfWord(node.dataSeries))
    return false;
  if (!Push(Pair(node.nodeType, node.barShift)) ||
      !Push(Word(node.valType) | Word(node.arity) << 32 | Word(node.dataSeries) << 48) ||
      !Push(std::bit_cast<std::uint64_t>(node.value)) ||
      !Push(reinterpret_cast<std::uintptr_t>(node.Desc().evalFunc)))
    return false;
  end = index + 1;
  if (node.nodeType == kNodeConstant) return true;
  for (std::int32_t c = 0; c < node.arity; ++c)
    if (!PushNodes(tree, end, nesting + 1, end)) return false;
  return true;
}

void SeriesKeys::Seal(Mark& mark) const {
  std::uint64_t h = 0x9E3779B97F4A7C15ULL;
  for (std::int32_t i = mark.from; i < stack_.count; ++i) {
    h ^= stack_.items[i];
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 32;
  }
  mark.hash = h;
}

bool SeriesKeys::PushSubtree(const RuleTree& tree, std::int32_t index, Mark& mark) {
  if (!ready_ || index < 0 || index >= tree.count) return false;
  const GPNode& root = tree.items[index];
  if (root.nodeType == kNodeConstant || root.arity <= 0) return false;
  if (!PushContext(kSubtreeKind, mark) || !PushNodes(tree, index, 0, mark.end)) {
    Pop(mark);
    return false;
  }
  Seal(mark);
  return true;
}

bool SeriesKeys::PushOrderNode(const OrderNodeReuse::Key& node, Mark& mark) {
  if (!ready_) return false;
  if (!PushContext(kOrderNodeKind, mark) || !Push(reinterpret_cast<std::uintptr_t>(node.function)) ||
      !Push(Pair(node.inputType, node.shift)) || !Push(Pair(node.param1, node.param2)) || !Push(node.realBits)) {
    Pop(mark);
    return false;
  }
  Seal(mark);
  return true;
}
