#pragma once
// The inputs of a strategy a user could tune in its code (constants, bar shifts,
// order look-backs, amounts and times), listed for the "Randomize Strategy
// Inputs" stress test, which varies them within their ranges and writes them
// back afterwards.

#include <cstdint>

#include "core/GPArray.h"
#include "genome/ExitOrderRules.h"
#include "rules/GPNode.h"

class GPGenome;
class GPSettings;

// Where an input's value lives.
enum StratInputKind : std::int32_t {
  kInputEntryConstant = 0,
  kInputExitConstant = 1,
  kInputEntryShift = 2,
  kInputExitShift = 3,
  kInputOrderNode1Length = 4,
  kInputOrderNode2Length = 5,
  kInputOrderNode3Length = 6,
  kInputOrderAmount = 7,
  kInputOrderSecondAmount = 8,
  kInputOrderExitTime = 9,
  kInputEntryFromTime = 10,
  kInputEntryToTime = 11,
};

struct StratInput {
  std::int32_t kind = 0;
  std::int32_t side = 0;
  GPValType valType = 0;
  GPOrderType orderType = kOrderUndefined;
  std::int32_t index = 0;
  double value = 0.0;
};

// The input list with its count of ATR-length inputs per side.
class StratInputList : public GPArray<StratInput> {
 public:
  std::int32_t atrLengths[2] = {0, 0};

  StratInputList() {
    growBy = 20;
    Allocate(20);
  }

  // Empties the list and fills it with every input of the strategy.
  void CollectFromGenome(const GPGenome& genome);
  // Writes every input's value into the genome, then re-derives the mirrored
  // short side and the shared ATR look-backs.
  void ApplyToGenome(GPGenome& genome) const;

  // The constants and bar shifts of one rule tree; `exitTree` selects kinds 1
  // and 3. `shortMirrored`: the side is a mirror, so only oscillator levels count.
  void CollectTreeInputs(const RuleTree& tree, std::int32_t side, bool exitTree, bool shortMirrored);
  // The inputs of one order at `orderIndex` of its side's list.
  void CollectOrderInputs(const GPOrder& order, std::int32_t orderIndex, std::int32_t side, std::int32_t sharedATR,
                          const GPSettings& buildSettings);
  void CollectOrderNodeInputs(const GPOrder& order, std::int32_t orderIndex, std::int32_t side,
                              std::int32_t sharedATR);

  // Moves input i by a random step of up to `percent` of its range, kept within it.
  void VaryInput(std::int32_t i, double percent, const GPSettings& settings);
  // Moves each input so, one after the other, with a probability of
  // `probabilityPct` drawn for each: never at 0, always at 100.
  void VaryInputs(std::int32_t probabilityPct, double percent, const GPSettings& settings);

 private:
  void AddInput(std::int32_t kind, std::int32_t side, GPValType valType, GPOrderType orderType, std::int32_t index,
                double value);
  void AddATRLength(const GPOrder& order, std::int32_t orderIndex, std::int32_t side, std::int32_t sharedATR);
};

// The value type of the length input of an order node of type t: 1 for types
// reading a price input, 0 for the [N] prices, 46 for the pivots, -1 for none.
GPValType OrderNodeLengthType(GPNodeType t);
