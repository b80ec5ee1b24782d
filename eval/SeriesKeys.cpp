/*
 * Turns a rule subtree or order node into the words that identify its series, and into the hash of
 * those words. Begin lays down the context; PushSubtree and PushOrderNode copy it onto a shared
 * stack, append their own words and seal the range with a hash. NoteRepeats folds the same words
 * in the same order without storing them, so a key pushed later can be matched to its count by
 * hash alone. It must run after Begin, which clears the notes, and before the pushes that ask for
 * repeats.
 */
#include "eval/SeriesKeys.h"

#include <bit>
#include <cstring>
#include <limits>

#include "data/GPMarkets.h"
#include "eval/EvalWorkspace.h"
#include "rules/RuleNodeIndices.h"

namespace {

// Deeper nesting (only a damaged file holds such trees) gets no key.
constexpr std::int32_t kMostNesting = 512;
constexpr std::uint64_t kSubtreeKind = 1, kOrderNodeKind = 2;
// Marks a drawn context's first word, which no market's context has there.
constexpr std::uint64_t kDrawnContext = std::uint64_t{1} << 63;
constexpr std::uint64_t kHashStart = 0x9E3779B97F4A7C15ULL;

// The step through 32 unsigned bits stops a negative value from filling the upper half with its
// sign: Pair(-1, 2) is 0x00000002FFFFFFFF.
std::uint64_t Word(std::int32_t v) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)); }
std::uint64_t Pair(std::int32_t low, std::int32_t high) { return Word(low) | Word(high) << 32; }

// Arity and data series share the upper half of one word, 16 bits each; a larger value would run
// into its neighbour and let different nodes give equal words.
bool FitsHalfWord(std::int32_t v) { return v >= 0 && v <= std::numeric_limits<std::uint16_t>::max(); }

// The result depends on the order of the words. The last shift brings high bits down to the low
// ones, from which Note and Repeats take a place.
std::uint64_t Fold(std::uint64_t h, std::uint64_t word) {
  h ^= word;
  h *= 0xff51afd7ed558ccdULL;
  return h ^ (h >> 32);
}

// Hands `emit` the words of the subtree at `index` and sets `end` past it;
// false where it gets no key or `emit` refuses a word.
template <class Emit>
bool NodeWords(const RuleTree& tree, std::int32_t index, std::int32_t nesting, std::int32_t& end, Emit& emit) {
  if (index < 0 || index >= tree.count || nesting > kMostNesting) return false;
  const GPNode& node = tree.items[index];
  if (node.nodeType >= kFirstCustomNodeType || !FitsHalfWord(node.arity) || !FitsHalfWord(node.dataSeries))
    return false;
  if (!emit(Pair(node.nodeType, node.barShift)) ||
      !emit(Word(node.valType) | Word(node.arity) << 32 | Word(node.dataSeries) << 48) ||
      !emit(std::bit_cast<std::uint64_t>(node.value)) || !emit(reinterpret_cast<std::uintptr_t>(node.Desc().evalFunc)))
    return false;
  // `end` is both the next child's index and the place its result goes, so each child starts where
  // the one before it stopped. A node at 4 with two constants as inputs moves it to 5, 6 and then
  // 7.
  end = index + 1;
  if (node.nodeType == kNodeConstant) return true;
  for (std::int32_t c = 0; c < node.arity; ++c)
    if (!NodeWords(tree, end, nesting + 1, end, emit)) return false;
  return true;
}

template <class Emit>
bool OrderNodeWords(const OrderNodeKey& node, Emit& emit) {
  return emit(reinterpret_cast<std::uintptr_t>(node.function)) && emit(Pair(node.inputType, node.shift)) &&
         emit(Pair(node.param1, node.param2)) && emit(node.realBits);
}

}  // namespace

bool SeriesKeys::Begin(EvalWorkspace& ws, const GPMarkets& markets, std::int32_t market, std::int32_t barsBack,
                       bool drawn) {
  // Cleared first, so that every early return leaves no key to be made; the old notes go too, as
  // their hashes hold the previous context.
  ready_ = false;
  noted_ = 0;
  drawn_ = drawn;
  const std::int32_t n = markets.GetNumMarkets();
  if (market < 0 || market >= n || ws.MarketStates.count < n || ws.InvalidFlags.count < n) return false;
  if (!FitCount(context_, drawn ? 3 : 2 + 3 * n)) return false;
  std::uint64_t* w = context_.items;
  *w++ = Pair(market, n) | (drawn ? kDrawnContext : 0);
  *w++ = Word(barsBack);
  // A new number for each drawn context keeps its keys from matching those of an earlier draw on
  // the same market.
  if (drawn) *w++ = ++draws_;
  for (std::int32_t i = 0; i < n && !drawn; ++i) {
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
    // The capacity goes 64, 96, 144 and so on. Filling a separate array leaves the stack whole
    // when storage is refused, so the caller can still pop its partial key.
    if (!FitCount(grown, std::max(64, stack_.capacity + stack_.capacity / 2))) return false;
    std::copy_n(stack_.items, stack_.count, grown.items);
    grown.count = stack_.count;
    std::swap(grown, stack_);
  }
  stack_.items[stack_.count++] = word;
  return true;
}

bool SeriesKeys::PushContext(std::int32_t kind, Mark& mark) {
  // Set before the first push, so that Pop can undo a key that fails at any word.
  mark.from = stack_.count;
  if (!Push(kind)) return false;
  for (std::uint64_t word : context_)
    if (!Push(word)) return false;
  return true;
}

// Hashes everything from the mark to the top of the stack, so it must run before another key is
// pushed above this one.
void SeriesKeys::Seal(Mark& mark) const {
  std::uint64_t h = kHashStart;
  for (std::int32_t i = mark.from; i < stack_.count; ++i) h = Fold(h, stack_.items[i]);
  mark.hash = h;
}

// Equals the state Seal reaches after the kind and context words, which lets NoteRepeats go on
// from there for each node.
std::uint64_t SeriesKeys::Seed(std::uint64_t kind) const {
  std::uint64_t h = Fold(kHashStart, kind);
  for (std::uint64_t word : context_) h = Fold(h, word);
  return h;
}

bool SeriesKeys::PushSubtree(const RuleTree& tree, std::int32_t index, Mark& mark) {
  if (!ready_ || index < 0 || index >= tree.count || tree.items[index].nodeType == kNodeConstant) return false;
  auto push = [this](std::uint64_t word) { return Push(word); };
  if (!PushContext(kSubtreeKind, mark) || !NodeWords(tree, index, 0, mark.end, push)) {
    Pop(mark);
    return false;
  }
  Seal(mark);
  // A node without inputs mostly copies a price, as cheap as a copy of its
  // series: it is kept only for a repeat in this evaluation.
  if (tree.items[index].arity <= 0 && !Repeats(mark)) {
    Pop(mark);
    return false;
  }
  return true;
}

bool SeriesKeys::PushOrderNode(const OrderNodeKey& node, Mark& mark) {
  if (!ready_) return false;
  auto push = [this](std::uint64_t word) { return Push(word); };
  if (!PushContext(kOrderNodeKind, mark) || !OrderNodeWords(node, push)) {
    Pop(mark);
    return false;
  }
  Seal(mark);
  return true;
}

// Probes onward from the hash's low bits to its own place or a free one. `again` is false the
// first time a hash is noted and true from the second.
void SeriesKeys::Note(std::uint64_t hash, bool& again) {
  const std::uint64_t mask = static_cast<std::uint64_t>(noted_ - 1);
  std::uint64_t at = hash & mask;
  while (notes_.items[2 * at + 1] != 0 && notes_.items[2 * at] != hash) at = (at + 1) & mask;
  notes_.items[2 * at] = hash;
  again = notes_.items[2 * at + 1]++ != 0;
}

void SeriesKeys::NoteRepeats(const RuleTree* const* trees, std::int32_t treeCount,
                             const GPArray<GPOrder>* const* lists, std::int32_t listCount,
                             const NodeDescTableType& table, std::int32_t bars) {
  noted_ = 0;
  if (!ready_) return;
  std::int32_t most = 0;
  for (std::int32_t k = 0; k < treeCount; ++k) most += trees[k] != nullptr ? trees[k]->count : 0;
  for (std::int32_t l = 0; l < listCount; ++l) most += lists[l] != nullptr ? 3 * lists[l]->count : 0;
  // More than twice the most notes possible, so a free place always remains to end a probe: 10
  // possible notes ask for 22 places and get 32.
  const std::int32_t places = static_cast<std::int32_t>(std::bit_ceil(static_cast<std::uint32_t>(2 * most + 2)));
  if (!FitCount(notes_, 2 * places)) return;
  std::memset(notes_.items, 0, sizeof(std::uint64_t) * static_cast<std::size_t>(notes_.count));
  noted_ = places;
  const std::uint64_t subtreeSeed = Seed(kSubtreeKind), orderSeed = Seed(kOrderNodeKind);
  // A key's hash, as Seal makes it, folded word by word without the words kept.
  std::uint64_t h = 0;
  auto fold = [&h](std::uint64_t word) {
    h = Fold(h, word);
    return true;
  };
  for (std::int32_t k = 0; k < treeCount; ++k) {
    if (trees[k] == nullptr) continue;
    const RuleTree& tree = *trees[k];
    // A first occurrence is entered node by node, so its inner subtrees are noted too; a later one
    // is skipped whole. With equal three-node subtrees at 1 and 4, the second moves `i` from 4 to
    // 7. A subtree without a key is also entered, as parts of it may have one.
    for (std::int32_t i = 0; i < tree.count;) {
      h = subtreeSeed;
      std::int32_t end = i + 1;
      bool again = false;
      if (tree.items[i].nodeType != kNodeConstant && NodeWords(tree, i, 0, end, fold)) Note(h, again);
      i = again ? end : i + 1;
    }
  }
  for (std::int32_t l = 0; l < listCount; ++l) {
    if (lists[l] == nullptr) continue;
    for (const GPOrder& order : *lists[l]) {
      if (!ComputesPriceSeries(order.type)) continue;
      for (const OrderNode* node : {&order.node1, &order.node2, &order.node3}) {
        OrderNodeKey key;
        h = orderSeed;
        bool again = false;
        if (OrderNodeKeyOf(*node, table, bars, key) && OrderNodeWords(key, fold)) Note(h, again);
      }
    }
  }
}

bool SeriesKeys::Repeats(const Mark& mark) const {
  if (noted_ == 0) return false;
  const std::uint64_t mask = static_cast<std::uint64_t>(noted_ - 1);
  // Follows the same probe path as Note; reaching a free place means the hash was never noted.
  for (std::uint64_t at = mark.hash & mask; notes_.items[2 * at + 1] != 0; at = (at + 1) & mask)
    if (notes_.items[2 * at] == mark.hash) return notes_.items[2 * at + 1] > 1;
  return false;
}
