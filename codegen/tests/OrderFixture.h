#pragma once
// Orders for the order-piece tests: plain orders, price-level orders made of node
// groups, and strategies that hold every order type on both sides.

#include <initializer_list>
#include <vector>

#include "codegen/tests/WriterFixture.h"

namespace codegen_test {

enum : GPNodeType {
  kEMA = 8,
  kAveTrueRange = 13,
  kHigh = 20,
  kLow = 21,
  kPriceN = 30,
  kKeltner = 56,
  kPivotResistance = 78,
};

inline GPOrder Order(GPOrderType type, double amount = 0.0, std::int32_t bars = 0, double secondAmount = 0.0) {
  GPOrder order;
  order.type = type;
  order.amount = amount;
  order.node1.param1 = bars;
  order.secondAmount = secondAmount;
  return order;
}

// A node group: its type, parameter, price input and band width.
inline OrderNode Node(GPNodeType type, std::int32_t param = 0, GPNodeType input = kNodeNone, double width = 0.0) {
  OrderNode node;
  node.nodeType = type;
  node.param1 = param;
  node.inputType = input;
  node.realParam = width;
  return node;
}

inline GPOrder PriceOrder(GPOrderType type, OrderNode level, OrderNode offset = {}, double amount = 0.0,
                          OrderNode offset2 = {}, bool absDifference = false, double secondAmount = 0.0) {
  GPOrder order = Order(type, amount, 0, secondAmount);
  order.node1 = level;
  order.node2 = offset;
  order.node3 = offset2;
  order.absDifference = absDifference ? 1 : 0;
  return order;
}

inline void SetOrders(GPArray<GPOrder>& list, std::initializer_list<GPOrder> orders) {
  list.SetSize(0);
  for (const GPOrder& order : orders) list.Add(order);
}

// A two-sided strategy; `symmetric` shares the long inputs with the short side.
inline QWGenome TwoSided(std::int32_t codeType, bool symmetric) {
  QWGenome genome = MakeGenome(codeType, 2);
  genome.BuildSettings.LongShortSymmetry = symmetric ? 1 : 0;
  return genome;
}

// Strategies over every order type with price levels: two-sided with and without
// symmetry, with a shared ATR, with stops from the bar of entry, and long-only.
inline std::vector<QWGenome> EveryOrderTypeStrategies(std::int32_t codeType) {
  const bool hasKeltner = codeType != kCodeMQL4 && codeType != kCodeAFL;
  const OrderNode band = Node(hasKeltner ? static_cast<GPNodeType>(kKeltner) : static_cast<GPNodeType>(kBollinger), 20, kClose, -1.5);
  const OrderNode sma = Node(kSMA, 20, kClose);
  const OrderNode atr = Node(kAveTrueRange, 14);
  std::vector<QWGenome> strategies;
  for (std::int32_t variant = 0; variant < 5; ++variant) {
    QWGenome genome = variant == 4 ? MakeGenome(codeType, 0) : TwoSided(codeType, variant == 1);
    genome.SharedATR = variant == 2 || variant == 4 ? 1 : 0;
    if (variant == 3) genome.BuildSettings.StopsOnEntryBar = genome.CodeSettings.StopsOnEntryBar = 1;
    GPOrder floor = Order(kTrailingStopMoney, 500, 0, 25);
    SetOrders(genome.LongOrders,
              {PriceOrder(kEnterOnStopPrice, sma, atr, 1.5),
               PriceOrder(kExitAtTargetPrice, Node(kNodeZero), atr, 3),
               PriceOrder(kTrailingStopATR, Node(kNodeNone), atr, 2, {}, false, 30),
               PriceOrder(kProtectiveStopPrice, band, Node(kHigh), 0.5, Node(kLow), true),
               Order(kExitAfterBars, 0, 10), floor,
               Order(kExitAtTargetPercent, 2), Order(kExitEndOfDay)});
    SetOrders(genome.ShortOrders,
              {PriceOrder(kEnterAtLimitPrice, Node(kBollinger, 20, kClose, 2), Node(kConstant), 4),
               PriceOrder(kExitAtTargetPrice, sma, Node(kEMA, 10, kClose), 0.5),
               PriceOrder(kProtectiveStopPrice, Node(kPivotResistance, 2), atr, 1),
               PriceOrder(kTrailingStopATR, Node(kNodeNone), atr, 2, {}, false, 30),
               Order(kExitAfterBarsLoss, 0, 5),
               Order(kExitAtTargetMoney, 800)});
    // A symmetric strategy's short orders mirror the long ones.
    if (variant == 1) genome.MirrorOrders();
    // Stops from the bar of entry: one protective stop serves both sides.
    if (variant == 3) genome.MirrorProtectiveStop();
    strategies.push_back(genome);
  }
  return strategies;
}

}  // namespace codegen_test
