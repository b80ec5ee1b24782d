/*
 * Exercises order lookup by type, the emptying of an order list for reuse, and the copying of
 * orders between the two sides of a genome. Lookups answer with an index or -1, and the has-a-stop
 * or has-a-target questions with 1 or 0. The mirror tests fill one side, run the mirror on the
 * genome itself and then read the other side, so the position of an order in its list matters as
 * much as its content.
 */
#include <gtest/gtest.h>

#include "genome/OrderListQueries.h"
#include "genome/tests/GenomeFixture.h"

using namespace genome_test;

namespace {

constexpr GPNodeType kBollinger = 54;

TEST(OrderListQueries, OnlyTheFirstOrderOfATypeCounts) {
  const auto orders = MakeOrders({kEnterAtMarket, kExitAtMarket, kProtectiveStopPercent, kExitAtTargetPrice});
  EXPECT_EQ(FindOrderOfType(kExitAtMarket, orders), 1);
  EXPECT_EQ(FindOrderOfType(kExitEndOfDay, orders), -1);
  EXPECT_EQ(FindOrderOfType(kEnterAtMarket, GPArray<GPOrder>()), -1);
  // These two answer with a flag and not an index: the stop sits at 2 and the target at 3, yet
  // both give 1.
  EXPECT_EQ(HasStopExit(orders), 1);
  EXPECT_EQ(HasTargetExit(orders), 1);
  EXPECT_EQ(FindProtectiveStop(orders), 2);
  // A stop at index 0 hides a later one of its type, not one of another type.
  EXPECT_EQ(HasStopExit(MakeOrders({kProtectiveStopMoney, kProtectiveStopMoney})), 0);
  EXPECT_EQ(HasStopExit(MakeOrders({kProtectiveStopMoney, kProtectiveStopPrice})), 1);
  EXPECT_EQ(HasTargetExit(MakeOrders({kEnterAtMarket, kExitAfterBars})), 0);
}

TEST(OrderListQueries, PrepareRefillKeepsRoomForSixteen) {
  GPArray<GPOrder> small;
  small.Allocate(2);
  small.Add(MakeOrder(kEnterAtMarket));
  PrepareRefill(small);
  EXPECT_EQ(small.count, 0);
  EXPECT_EQ(small.capacity, 16);
  small.Add(MakeOrder(kEnterAtMarket));
  // The address is taken before the second refill, so the comparison below can tell kept storage
  // from a new block of the same size.
  GPOrder* block = small.items;
  PrepareRefill(small);
  EXPECT_EQ(small.items, block);  // room enough: the storage stays
  EXPECT_EQ(small.count, 0);
}

TEST(MirrorOrders, ShortOrdersMirrorTheLongOnesAndBack) {
  BuildDefaultTable();
  QWGenome genome;
  // Emptied first so that the three orders added below sit at indices 0 to 2, whatever a new
  // genome starts with.
  genome.LongOrders.RemoveAll();
  GPOrder entry = MakeOrder(kEnterOnStopPrice, kSideLong, kHighest, kATR);
  entry.node1.inputType = kHigh;
  entry.node1.param1 = 20;
  genome.LongOrders.Add(entry);
  GPOrder target = MakeOrder(kExitAtTargetPrice, kSideLong, kBollinger);
  target.node1.inputType = kClose;
  target.node1.realParam = 2.0;
  genome.LongOrders.Add(target);
  genome.LongOrders.Add(MakeOrder(kExitAfterBars, kSideLong, kHigh));

  genome.MirrorOrders();
  ASSERT_EQ(genome.ShortOrders.count, 3);
  for (const GPOrder& order : genome.ShortOrders) EXPECT_EQ(order.side, kSideShort);
  // Type and input both turn: highest of the high becomes lowest of the low, while the ATR in
  // node2 has no direction and stays.
  EXPECT_EQ(genome.ShortOrders[0].node1.nodeType, kLowest);
  EXPECT_EQ(genome.ShortOrders[0].node1.inputType, kLow);
  EXPECT_EQ(genome.ShortOrders[0].node2.nodeType, kATR);
  EXPECT_EQ(genome.ShortOrders[1].node1.nodeType, kBollinger);
  // Here the node type stays and the sign of realParam carries the mirroring, 2.0 to -2.0.
  EXPECT_EQ(genome.ShortOrders[1].node1.realParam, -2.0);
  EXPECT_EQ(genome.ShortOrders[2].node1.nodeType, kLow);  // a price has no input to mirror
  EXPECT_EQ(genome.ShortOrders[2].node1.inputType, kNodeNone);

  // Mirroring twice must give back the nodes of the start, so the short orders go in as the long
  // side of a second genome.
  QWGenome back;
  back.LongOrders = genome.ShortOrders;
  back.MirrorOrders();
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.ShortOrders[i].node1, genome.LongOrders[i].node1) << i;
    EXPECT_EQ(back.ShortOrders[i].node2, genome.LongOrders[i].node2) << i;
  }
}

TEST(MirrorProtectiveStop, OneStopServesBothSides) {
  QWGenome genome;
  genome.LongOrders = MakeOrders({kEnterAtMarket, kProtectiveStopMoney});
  genome.LongOrders[1].amount = 500.0;
  genome.ShortOrders = MakeOrders({kEnterAtMarket, kExitAtMarket}, kSideShort);
  genome.MirrorProtectiveStop();
  // The missing stop is appended, leaving the entry and exit at their places, and takes the side
  // of its new list.
  ASSERT_EQ(OrderTypes(genome.ShortOrders), (std::vector<GPOrderType>{kEnterAtMarket, kExitAtMarket, kProtectiveStopMoney}));
  EXPECT_EQ(genome.ShortOrders[2].side, kSideShort);
  EXPECT_EQ(genome.ShortOrders[2].amount, 500.0);

  genome.LongOrders[1].amount = 750.0;  // an existing short stop is replaced
  genome.MirrorProtectiveStop();
  EXPECT_EQ(genome.ShortOrders.count, 3);
  EXPECT_EQ(genome.ShortOrders[2].amount, 750.0);

  // The copy also runs from short to long when only the short side has a stop.
  genome.LongOrders = MakeOrders({kEnterAtMarket});
  genome.ShortOrders = MakeOrders({kEnterAtMarket, kExitAtMarket, kProtectiveStopPercent}, kSideShort);
  genome.MirrorProtectiveStop();
  ASSERT_EQ(OrderTypes(genome.LongOrders), (std::vector<GPOrderType>{kEnterAtMarket, kProtectiveStopPercent}));
  EXPECT_EQ(genome.LongOrders[1].side, kSideLong);

  // With no stop on either side nothing is added: one entry each, two orders in all.
  genome.LongOrders = MakeOrders({kEnterAtMarket});
  genome.ShortOrders = MakeOrders({kEnterAtMarket}, kSideShort);
  genome.MirrorProtectiveStop();
  EXPECT_EQ(genome.LongOrders.count + genome.ShortOrders.count, 2);
}

}  // namespace
