#pragma once
// The steps of a random argument choice (see GPNode::RandomForArgument), shared by
// the files that implement the kinds of argument slot.

#include <cstdint>

#include "core/GPArray.h"
#include "rules/RuleTypes.h"

class CustInd;
class GPMarkets;
class GPNode;
class GPSettings;
struct MarketData;

struct ArgumentChoice {
  GPNode& node;  // N, the node to fill
  GPNode& parent;  // P
  const GPNode& sibling;  // S: the previous slot's node, None for slot 0
  const GPArrayF<GPNodeType>& firstArgCands;
  const GPArrayF<GPNodeType>& furtherArgCands;
  const GPArrayF<GPNodeType>& partnerCands;
  std::int32_t slot;
  const GPSettings& settings;
  const GPMarkets& markets;
  GPArrayF<std::int32_t>& mustUse;
  std::int32_t& openCount;
  std::int32_t levelsLeft;  // below N; candidates needing more are passed over while others remain
  bool markShift = false;   // N repeats S and must take a bar shift

  GPValType SlotType() const;
  bool ParentHasCombinations() const;
  bool ParentReadsNoSeries() const;  // or is a custom indicator: N starts a condition

  // Picks from the candidates (must-use aware) and sets N to the pick, with the
  // pick's own return type; N stays None for an empty list.
  void ChooseAndSet(GPArrayF<GPNodeType>& candidates);
  // Sets N to type t (descriptor, slots, return type; series cleared where none is read).
  void SetNodeType(GPNodeType t);
};

// Slot kinds.
void ChooseFirstArgument(ArgumentChoice& c);         // slot 0
void ChoosePassThroughArgument(ArgumentChoice& c);   // slot 0 of a pass-through parent
void ChooseRepeatedArgument(ArgumentChoice& c, bool seriesMayVary);  // a second operand
void ChooseArithmeticArgument(ArgumentChoice& c);    // a later operand of an arithmetic node
void ChooseOtherArgument(ArgumentChoice& c);         // any other later slot

// ---- Facts used by the steps ----
// The fewest levels a node of type t needs below it: none without arguments, two
// for a connective of conditions (its operands are conditions with operands of
// their own), one for any other node.
std::int32_t LevelsNeeded(GPNodeType t);
// Whether a custom type names an existing custom indicator (built-in types: true).
bool IsKnownType(GPNodeType t, const GPSettings& settings);
// The custom indicator of a custom node type (96 + k) or custom value type (60 + k), or null.
const CustInd* CustomOfNodeType(GPNodeType t, const GPSettings& settings);
const CustInd* CustomOfValueType(GPValType v, const GPSettings& settings);
// Custom value types count as zero-comparable when their range spans zero.
bool IsZeroComparable(GPValType v, const GPSettings& settings);
bool SameCustomRange(const CustInd& a, const CustInd& b);
bool CanReturn(GPNodeType t, GPValType v);
// Whether t would merely repeat the sibling's series (no arguments, no shift to tell them apart).
bool RepeatsSibling(GPNodeType t, const GPNode& sibling, const GPSettings& settings);

// The first used market of a series that is not an equity curve (series 0: the primary market), or null.
const MarketData* MarketOfSeries(const GPMarkets& markets, GPDataSeries series);
// The type's bar-type flag for the market (none: nothing supported).
bool SupportsMarket(GPNodeType t, const MarketData* market);
// Series 0, or a series whose market's bar type (6 without a market) the type supports.
bool AllowedOnSeries(GPNodeType t, GPDataSeries series, const GPMarkets& markets);
