// Questions the simulation and the code writer ask about a strategy's sides and
// its network indicator.

#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"

namespace {

// True when the first order of one of the types, tried in turn, follows the entry.
std::int32_t AnyAfterEntry(const GPArray<GPOrder>& orders, std::initializer_list<GPOrderType> types) {
  // Place 0 belongs to the entry, so a match there does not count, nor does a negative result.
  for (GPOrderType type : types)
    if (FindOrderOfType(type, orders) > 0) return 1;
  return 0;
}

}  // namespace

std::int32_t QWGenome::HasProtectiveStop(std::int32_t side) const {
  // Side 0 reads the long orders and any other value the short ones, here and in the queries
  // below.
  return AnyAfterEntry(side == 0 ? LongOrders : ShortOrders,
                       {kProtectiveStopMoney, kProtectiveStopPercent, kProtectiveStopPrice});
}

std::int32_t QWGenome::HasProfitTarget(std::int32_t side) const {
  return AnyAfterEntry(side == 0 ? LongOrders : ShortOrders,
                       {kExitAtTargetMoney, kExitAtTargetPercent, kExitAtTargetPrice});
}

std::int32_t QWGenome::HasTrailingStop(std::int32_t side) const {
  return AnyAfterEntry(side == 0 ? LongOrders : ShortOrders, {kTrailingStopATR, kTrailingStopMoney});
}

std::int32_t QWGenome::HasBarsExit(std::int32_t side) const {
  return AnyAfterEntry(side == 0 ? LongOrders : ShortOrders,
                       {kExitAfterBars, kExitAfterBarsProfit, kExitAfterBarsLoss});
}

std::int32_t QWGenome::HasTimeExit(std::int32_t side) const {
  // When the build settings fix a time exit, the code settings alone decide and the order list is
  // not searched.
  if (BuildSettings.ExitAtTime != 0) return CodeSettings.ExitAtTime != 0 ? 1 : 0;
  return AnyAfterEntry(side == 0 ? LongOrders : ShortOrders, {kExitAfterTime});
}

std::int32_t QWGenome::IsOneSided(std::int32_t side) const {
  if (side != 0 && side != 1) return 1;
  // For a valid side the answer is 0 only if the build has both sides without symmetry and the
  // code settings do not name this side alone.
  return CodeSettings.MarketSides == side || BuildSettings.MarketSides != 2 || BuildSettings.LongShortSymmetry != 0
             ? 1
             : 0;
}

std::int32_t QWGenome::NNWeightsMatchLayout() const {
  const std::int32_t inputs = NNInputTrees.count;
  // With 5 inputs, no hidden nodes need 5 + 1 = 6 weights, while 3 hidden nodes need 3 * 7 + 1 =
  // 22.
  const std::int32_t expected = HiddenNodes <= 0 ? inputs + 1 : HiddenNodes * (inputs + 2) + 1;
  return NNWeights.count == expected ? 1 : 0;
}

std::int32_t QWGenome::HasNeuralNet() const {
  // A switch alone is not enough; there must also be an input tree.
  return (CodeSettings.UseNNIndicator != 0 || CodeSettings.IncludeDNN != 0) && NNInputTrees.count > 0 ? 1 : 0;
}
