/*
 * Checks how an entry's kind and method are turned into an order type, and how a stored order is
 * turned back into what the dialog shows. StoreEntryOrder works on the order at index 0, creating
 * it when the list is empty.
 */
#include "editor/orders/EntryOrderRules.h"

#include <gtest/gtest.h>

namespace {

TEST(EntryOrderType, KindAndMethodGiveTheType) {
  const struct {
    EntryKind kind;
    EntryMethod method;
    GPOrderType type;
  } cases[] = {
      {EntryKind::kStop, EntryMethod::kFixedAmount, 18},  {EntryKind::kStop, EntryMethod::kPercentage, 19},
      {EntryKind::kStop, EntryMethod::kCalculated, 1},    {EntryKind::kLimit, EntryMethod::kFixedAmount, 20},
      {EntryKind::kLimit, EntryMethod::kPercentage, 21},  {EntryKind::kLimit, EntryMethod::kCalculated, 2},
      {EntryKind::kMarket, EntryMethod::kCalculated, 19},  // market keeps the stored type
  };
  for (const auto& c : cases) {
    // The 19 passed in is the type already stored. Stop and limit entries replace it, for example
    // with 18 for a fixed stop.
    EXPECT_EQ(EntryOrderType(c.kind, c.method, 19), c.type);
    // Market has no method of its own: its 19 would read back as a percentage, not as the
    // kCalculated in the table.
    if (c.kind != EntryKind::kMarket) {
      EXPECT_EQ(ShownEntryMethod(c.type), c.method) << c.type;
    }
  }
}

TEST(EntryOrderRules, ACalculatedLimitKeepsItsPricesAndShowsAsLimit) {
  GPArray<GPOrder> orders;
  StoreEntryOrder(orders, EntryKind::kLimit, EntryMethod::kCalculated, 0.5, kSideLong);
  ASSERT_EQ(orders.count, 1);
  orders[0].node1.nodeType = 22;
  orders[0].node2.nodeType = 13;
  // Storing the same kind and method again must keep the price nodes set above.
  StoreEntryOrder(orders, EntryKind::kLimit, EntryMethod::kCalculated, 0.5, kSideLong);
  EXPECT_EQ(orders[0].type, kEnterAtLimitPrice);
  EXPECT_EQ(orders[0].node1.nodeType, 22);
  EXPECT_EQ(orders[0].node2.nodeType, 13);
  EXPECT_EQ(orders[0].node3.nodeType, kNodeNone);
  EXPECT_DOUBLE_EQ(orders[0].amount, 0.5);
  EXPECT_EQ(ShownEntryKind(orders, true), EntryKind::kLimit);
  EXPECT_EQ(EntrySignText(ShownEntryKind(orders, true)), L" - ");
  // With false, the kind shown is market even though a limit order is stored.
  EXPECT_EQ(ShownEntryKind(orders, false), EntryKind::kMarket);

  StoreEntryOrder(orders, EntryKind::kStop, EntryMethod::kPercentage, 2.0, kSideLong);
  EXPECT_EQ(orders[0].type, kEnterOnStopPercent);
  EXPECT_EQ(EntrySignText(EntryKind::kStop), L" + ");
  StoreEntryOrder(orders, EntryKind::kMarket, EntryMethod::kPercentage, 0.0, kSideLong);
  // EntryOrderType hands back the stored type for a market entry, but storing one replaces the
  // percentage stop with kEnterAtMarket.
  EXPECT_EQ(orders[0].type, kEnterAtMarket);
  EXPECT_EQ(ShownEntryKind(orders, true), EntryKind::kMarket);
}

}  // namespace
