#pragma once
// The steps of a random argument choice (see GPNode::RandomForArgument), shared by
// the files that implement the kinds of argument slot.

#include <cstdint>
#include <utility>

#include "core/GPArray.h"
#include "core/RandomInt.h"
#include "data/GPSettings.h"
#include "rules/GPNode.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeTable.h"
#include "rules/PreparedNodes.h"
#include "rules/RandomNode.h"
#include "rules/RememberedCandidates.h"
#include "rules/RuleTypes.h"
#include "rules/SameSymbolSeries.h"

class CustInd;
class GPMarkets;
class GPNode;
class GPSettings;
struct MarketData;

// The three candidate lists a choice may read: the parent's first- and
// further-argument lists and the sibling's partners.
struct CandidateLists {
  const GPArrayF<GPNodeType>& first;
  const GPArrayF<GPNodeType>& further;
  const GPArrayF<GPNodeType>& partners;
};

// Gives `node` type t: descriptor, slots, return type; series cleared where none is read.
inline void SetNodeTypeOn(GPNode& node, GPNodeType t) {
  // Looked up before the node is written: the compiler cannot tell that the
  // node's fields are not the table's, and would look again after.
  const NodeTypeFacts* facts = NodeDescTable.FindFacts(t);
  node.SetType(t, facts);
  node.returnType = facts != nullptr ? facts->returnType : node.Desc().returnType;
}
// The same on a node started afresh (as InitType(None) makes it), which is the
// thread's prepared node of the type where there is one.
inline void SetFreshNodeType(GPNode& node, GPNodeType t) {
  if (const GPNode* prepared = PreparedNode(t)) {
    node = *prepared;
    return;
  }
  node = FreshNoneNode();
  SetNodeTypeOn(node, t);
}

struct ArgumentChoice {
  // Each field set once: an aggregate's set-up cleared the padding first. The
  // growth's shared inputs are read through one reference rather than copied
  // field by field: a choice is set up for about every node grown.
  ArgumentChoice(GPNode& n, GPNode& p, const GPNode& s, const CandidateLists* lists, bool atLastLevel,
                 std::int32_t argSlot, std::int32_t levels, GrowthContext& shared, bool afresh = false)
      : node(n), parent(p), sibling(s), given(lists), terminal(atLastLevel), slot(argSlot), levelsLeft(levels),
        settings(shared.settings), markets(shared.markets), growth(shared), fresh(afresh) {}

  GPNode& node;  // N, the node to fill
  GPNode& parent;  // P
  const GPNode& sibling;  // S: the previous slot's node, None for slot 0
  // The caller's lists, or null for the descriptors' own (their terminal
  // variants when `terminal`): a choice reads only one, found when needed.
  const CandidateLists* given;
  bool terminal;
  std::int32_t slot;
  std::int32_t levelsLeft;  // below N; candidates needing more are passed over while others remain
  const GPSettings& settings;
  const GPMarkets& markets;
  GrowthContext& growth;  // the must-use list and its open count, consumed by the picks
  // N is to start afresh (a None node as InitType makes it) rather than keep
  // what the caller left in it; it is then written once, when its type is known.
  bool fresh = false;
  bool markShift = false;   // N repeats S and must take a bar shift

  const GPArrayF<GPNodeType>& FirstArgCands() const {
    if (given != nullptr) return given->first;
    const GPNodeDesc& p = parent.Desc();
    return terminal ? p.termFirstArgCands : p.firstArgCands;
  }
  const GPArrayF<GPNodeType>& FurtherArgCands() const {
    if (given != nullptr) return given->further;
    const GPNodeDesc& p = parent.Desc();
    return terminal ? p.termFurtherArgCands : p.furtherArgCands;
  }
  const GPArrayF<GPNodeType>& PartnerCands() const {
    if (given != nullptr) return given->partners;
    const GPNodeDesc& s = sibling.Desc();
    return terminal ? s.termPartnerCands : s.partnerCands;
  }
  GPValType SlotType() const { return slot < parent.argTypes.count ? parent.argTypes[slot] : kValUndefined; }
  bool ParentHasCombinations() const { return parent.Desc().valueCombinations.count > 0; }
  // Or is a custom indicator: N starts a condition.
  bool ParentReadsNoSeries() const {
    return ReadsNoMarketSeries(parent.nodeType) || parent.nodeType >= kFirstCustomNodeType;
  }

  // Picks from the candidates that `filter` leaves of `list`, the descriptor
  // list named by `key` (must-use aware), and sets N to the pick, with the
  // pick's own return type; N stays None when none is left. A list this thread
  // has filtered under the same key before is taken as it was left then. Draws
  // exactly as CutToLevels then Pick on the filtered list.
  template <class Filter>
  void ChooseFiltered(const CandidateKey& key, bool ownList, Filter filter) {
    ChooseFiltered(key, ownList, filter, false, [](GPNodeType, GPArrayF<std::int32_t>&) {});
  }
  // The same, remembering beside each candidate the values `followUp` (t, out)
  // appends for it when `withFollowUps`. Returns the remembered entry of the
  // pick (a count n, then n values), or null when there is none to read (the
  // caller then works them out itself).
  template <class Filter, class FollowUp>
  const std::uint8_t* ChooseFiltered(const CandidateKey& key, bool ownList, Filter filter, bool withFollowUps,
                                     FollowUp followUp);
  // Whether `list` is one of the two descriptor lists (the full and the terminal
  // one) whose filtered forms a thread may remember.
  bool MayRemember(const GPArrayF<GPNodeType>& list, const GPArrayF<GPNodeType>& full,
                   const GPArrayF<GPNodeType>& terminalList) const {
    return given == nullptr || &list == &full || &list == &terminalList;
  }
  // levelsLeft as far as the cut to fitting candidates can tell it apart.
  std::int32_t LevelsKey() const { return levelsLeft < 0 ? -1 : levelsLeft > 2 ? 2 : levelsLeft; }
  // The steps of a choice: the cut to the candidates that fit the levels left,
  // then the pick.
  void CutToLevels(GPArrayF<GPNodeType>& candidates) const;
  void Pick(GPArrayF<GPNodeType>& candidates);
  void PickRemembered(const std::uint8_t* types, std::int32_t count);
  // Sets N to type t (descriptor, slots, return type; series cleared where none is read).
  void SetNodeType(GPNodeType t) {
    if (fresh) SetFreshNodeType(node, t);
    else SetNodeTypeOn(node, t);
  }
  // Leaves N None: no candidate was found.
  void SetNone() {
    if (fresh) node = FreshNoneNode();
  }
};

// RandomInt(0, n - 1) for n >= 1: one draw of the generator either way. With a
// single choice the value is known (the draw is held to its range), so the
// rounding is skipped: many lists of a choice hold one entry. Inline at every
// call: a choice draws one or two indices.
[[gnu::always_inline]] inline int DrawIndex(std::int32_t n) {
  if (n == 1) {
    platform::Rand();
    return 0;
  }
  return RandomInt(0, n - 1);
}

// Appends t, in place while the block has room (the candidate loops' common case).
inline void AddCandidate(GPArrayF<std::int32_t>& list, std::int32_t t) {
  if (list.count < list.capacity) list.items[list.count++] = t;
  else list.Add(t);
}

// Working lists of a choice. Choices run one at a time on a thread and keep no
// list beyond the choice, so each list is this thread's own, emptied and reused:
// growing a tree allocates nothing per node once the lists have grown.
enum class ScratchList {
  kCandidates,
  kFitting,
  kAdmissible,
  kMatches,
  kSameSymbolBars,
  kSameSymbol,
  kFollowUps,
  kCount
};
GPArrayF<std::int32_t>& EmptyScratchList(ScratchList which);
// Two of them at once (a and b differ).
std::pair<GPArrayF<std::int32_t>&, GPArrayF<std::int32_t>&> EmptyScratchLists(ScratchList a, ScratchList b);
// The same, with room for n entries where memory allows.
GPArrayF<std::int32_t>& ReservedScratchList(ScratchList which, std::int32_t n);
// The entries of `from` that `keep` accepts, in order, into the scratch list
// `which`. Written through a local pointer: the loop runs over every candidate
// of every choice.
template <class Keep>
GPArrayF<std::int32_t>& FilterCandidates(ScratchList which, const GPArrayF<std::int32_t>& from, Keep keep);

// Slot kinds.
void ChooseFirstArgument(ArgumentChoice& c);         // slot 0
void ChoosePassThroughArgument(ArgumentChoice& c);   // slot 0 of a pass-through parent
void ChooseRepeatedArgument(ArgumentChoice& c, bool seriesMayVary);  // a second operand
void ChooseArithmeticArgument(ArgumentChoice& c);    // a later operand of an arithmetic node
void ChooseOtherArgument(ArgumentChoice& c);         // any other later slot (not of a constant's type)

// ---- Facts used by the steps ----
// The fewest levels a node of type t needs below it: none without arguments, two
// for a connective of conditions (its operands are conditions with operands of
// their own), one for any other node.
inline std::int32_t LevelsNeeded(GPNodeType t);
// Whether a custom type names an existing custom indicator (built-in types: true).
inline bool IsKnownType(GPNodeType t, const GPSettings& settings);
// The custom indicator of a custom node type (96 + k) or custom value type (60 + k), or null.
inline const CustInd* CustomOfNodeType(GPNodeType t, const GPSettings& settings);
inline const CustInd* CustomOfValueType(GPValType v, const GPSettings& settings);
// Custom value types count as zero-comparable when their range spans zero.
bool IsZeroComparable(GPValType v, const GPSettings& settings);
bool SameCustomRange(const CustInd& a, const CustInd& b);
inline bool CanReturn(GPNodeType t, GPValType v);
// Whether t would merely repeat the sibling's series (no arguments, no shift to tell them apart).
bool RepeatsSibling(GPNodeType t, const GPNode& sibling, const GPSettings& settings);

// The type's bar-type flag for the market (none: nothing supported).
bool SupportsMarket(GPNodeType t, const MarketData* market);

// Bar types outside 0 to 5 count as 6 (unknown).
inline constexpr std::int32_t kUnknownBarType = 6;
inline std::int32_t KnownBarType(std::int32_t barType) {
  return barType < 0 || barType >= kBarTypeCount ? kUnknownBarType : barType;
}
inline BarTypeSet BarTypeBit(std::int32_t barType) { return BarTypeSet{1} << KnownBarType(barType); }
// The bar type of a market; empty without one.
inline BarTypeSet BarTypesOfMarket(const MarketData* market) {
  return market != nullptr ? BarTypeBit(market->barType) : 0;
}
// The bar type of the market of a series (see MarketOfSeries); empty without one.
BarTypeSet BarTypesOfSeries(const GPMarkets& markets, GPDataSeries series);
// What a type must support to read a series: nothing for series 0, else the bar
// type of the series' market (6 without one). Series 0, most choices' series, is
// answered inline.
BarTypeSet MarketSeriesBarTypes(const GPMarkets& markets, GPDataSeries series);  // series other than 0
inline BarTypeSet AllowedBarTypes(const GPMarkets& markets, GPDataSeries series) {
  return series == 0 ? kAnyBarTypeAllowed : MarketSeriesBarTypes(markets, series);
}

// ---- Inline answers from the table's facts, for the candidate loops ----
// Whether t is usable with one of the bar types of the set.
inline bool SupportsAnyOf(GPNodeType t, BarTypeSet set) {
  if ((set & kAnyBarTypeAllowed) != 0) return true;
  if (const NodeTypeFacts* facts = NodeDescTable.FindFacts(t)) return (facts->barTypeBits & set) != 0;
  const GPNodeDesc& d = NodeDescOf(t);
  for (std::size_t b = 0; b < d.barTypeFlags.size(); ++b)
    if (d.barTypeFlags[b] != 0 && ((set >> b) & 1u) != 0) return true;
  return false;
}

inline std::int32_t LevelsNeeded(GPNodeType t) {
  if (const NodeTypeFacts* facts = NodeDescTable.FindFacts(t)) return facts->levelsNeeded;
  const GPNodeDesc& d = NodeDescOf(t);
  if (d.arity <= 0) return 0;
  return d.firstArgTypes.count > 0 && d.firstArgTypes[0] == kValBool ? 2 : 1;
}

inline bool CanReturn(GPNodeType t, GPValType v) {
  const NodeTypeFacts* facts = NodeDescTable.FindFacts(t);
  if (facts != nullptr && v >= 0 && v < 64) return ((facts->returnBits >> v) & 1u) != 0;
  if (facts != nullptr && !facts->returnsBeyondBits) return false;
  return NodeDescOf(t).possibleReturnTypes.Contains(v) != 0;
}

inline bool IsKnownType(GPNodeType t, const GPSettings& settings) {
  return t < kFirstCustomNodeType || t - kFirstCustomNodeType < settings.CustInds.count;
}

inline const CustInd* CustomOfNodeType(GPNodeType t, const GPSettings& settings) {
  if (t < kFirstCustomNodeType) return nullptr;
  const std::int64_t k = std::int64_t{t} - kFirstCustomNodeType;
  return k < settings.CustInds.count ? &settings.CustInds[static_cast<std::int32_t>(k)] : nullptr;
}

inline const CustInd* CustomOfValueType(GPValType v, const GPSettings& settings) {
  const std::int64_t k = std::int64_t{v} - kFirstCustomValType;
  return k >= 0 && k < settings.CustInds.count ? &settings.CustInds[static_cast<std::int32_t>(k)] : nullptr;
}

template <class Keep>
GPArrayF<std::int32_t>& FilterCandidates(ScratchList which, const GPArrayF<std::int32_t>& from, Keep keep) {
  GPArrayF<std::int32_t>& list = ReservedScratchList(which, from.count);
  if (list.capacity < from.count) {  // no room was had: grow as we go
    for (std::int32_t t : from)
      if (keep(t)) list.Add(t);
    return list;
  }
  std::int32_t* out = list.items;
  std::int32_t n = 0;
  const std::int32_t* const end = from.items + from.count;
  for (const std::int32_t* p = from.items; p != end; ++p)
    if (keep(*p)) out[n++] = *p;
  list.count = n;
  return list;
}

template <class Filter, class FollowUp>
const std::uint8_t* ArgumentChoice::ChooseFiltered(const CandidateKey& key, bool ownList, Filter filter,
                                                   bool withFollowUps, FollowUp followUp) {
  const bool remember = ownList && settings.CustInds.count == 0;
  if (remember) {
    const RememberedList kept = RememberedCandidates(key);
    if (kept.types != nullptr) {
      // Without open must-use indicators the pick is one draw over the list,
      // read where it is kept.
      if (kept.count > 0 && growth.openCount <= 0) {
        const std::int32_t i = DrawIndex(kept.count);
        const GPNodeType t = kept.types[i];
        if (fresh && kept.prepared != nullptr) node = kept.prepared[t];
        else SetNodeType(t);
        return kept.followUps != nullptr ? FollowUpOf(kept.followUps, i) : nullptr;
      }
      PickRemembered(kept.types, kept.count);
      return nullptr;
    }
  }
  GPArrayF<GPNodeType>& candidates = filter();
  CutToLevels(candidates);
  if (remember) {
    if (withFollowUps) {
      GPArrayF<std::int32_t>& followUps = EmptyScratchList(ScratchList::kFollowUps);
      for (GPNodeType t : candidates) {
        const std::int32_t at = followUps.count;
        followUps.Add(0);
        followUp(t, followUps);
        if (at < followUps.count) followUps[at] = followUps.count - at - 1;
      }
      RememberCandidates(key, candidates, &followUps);
    } else {
      RememberCandidates(key, candidates);
    }
  }
  Pick(candidates);
  return nullptr;
}
