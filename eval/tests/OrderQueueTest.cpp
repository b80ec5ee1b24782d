#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "eval/tests/EvalFixture.h"

using namespace eval_test;

namespace {

bool SameOrder(const TradeOrder& a, const TradeOrder& b) {
  return a.action == b.action && a.priceKind == b.priceKind && a.orderType == b.orderType &&
         a.category == b.category && a.quantity == b.quantity && a.price == b.price && a.unitRisk == b.unitRisk &&
         a.signalBar == b.signalBar && a.fillBar == b.fillBar && a.signalStep == b.signalStep &&
         a.marketIndex == b.marketIndex && a.openOnly == b.openOnly && a.triggeredUnfilled == b.triggeredUnfilled;
}

TradeOrder RandomOrder(std::mt19937& rng, std::int32_t market, std::int32_t signalBar, std::int32_t fillBar) {
  TradeOrder o;
  o.marketIndex = market;
  o.action = static_cast<std::int32_t>(rng() % 2);
  o.category = static_cast<std::int32_t>(rng() % 2);
  o.priceKind = static_cast<std::int32_t>(rng() % 4);
  o.orderType = static_cast<std::int32_t>(rng() % 30);
  o.price = 95.0 + static_cast<double>(rng() % 4) * 2.5;  // few prices, so that ties occur
  o.signalBar = signalBar;
  o.fillBar = fillBar;
  o.signalStep = static_cast<std::int32_t>(rng() % 2) == 0 ? 3 : static_cast<std::int32_t>(rng() % 4);
  return o;
}

// The orders a close places with a position open, gathered and moved once,
// land where queuing them one by one puts them: same orders, same order, over
// queues that mix markets, earlier bars, partners and replaced stops; in every
// other round the one-by-one queue's block is full, so that its regrouping
// has to grow it.
TEST(QueueOrder, GatheredCloseOrdersLandWhereOneByOneQueuingPutsThem) {
  std::mt19937 rng(20261214u);
  const std::int32_t bar = 10;
  int reused = 0, grown = 0;
  for (int round = 0; round < 3000; ++round) {
    GPGenome g = MakeGenome();
    GPMarkets markets = MakeRunMarkets({MakeMarket(FlatBars(20)), MakeMarket(FlatBars(20))});
    SimBench one(g, markets), gathered(g, markets);
    const int queued = static_cast<int>(rng() % 8);
    for (int i = 0; i < queued; ++i) {
      const std::int32_t market = static_cast<std::int32_t>(rng() % 2);
      const std::int32_t signal = bar - static_cast<std::int32_t>(rng() % 3);
      const std::int32_t fill = signal + static_cast<std::int32_t>(rng() % 2);
      const TradeOrder o = RandomOrder(rng, market, signal, fill);
      one.ws.PendingOrders.Push(o);
      gathered.ws.PendingOrders.Push(o);
    }
    const bool tight = round % 2 == 1 && queued > 0;
    if (tight) {
      one.ws.PendingOrders.SetSize(queued);
      one.ws.PendingOrders.growBy = 1;
    }
    for (SimBench* b : {&one, &gathered}) {
      b->ws.CurMarket = 0;
      b->State().position = kLong;
      b->State().stepStartPosition = kLong;
    }
    ASSERT_TRUE(gathered.sim->BeginClosePlacement(bar));
    const int placed = 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < placed; ++i) {
      const TradeOrder o = RandomOrder(rng, 0, bar, bar + 1);
      one.sim->QueueOrder(o);
      gathered.sim->QueueOrder(o);
    }
    gathered.sim->EndClosePlacement();
    // Grown past its pushes: the regrouping found the block full.
    grown += tight && one.ws.PendingOrders.capacity > queued + placed ? 1 : 0;
    // Apart from the market's orders of earlier bars that expire with this
    // close, which the gathered orders may take the places of.
    std::vector<TradeOrder> want = Queued(one.ws), got = Queued(gathered.ws);
    const std::size_t before = want.size();
    auto expired = [&](const TradeOrder& o) { return o.marketIndex == 0 && o.signalBar < bar && o.fillBar <= bar; };
    std::erase_if(want, expired);
    reused += got.size() < before ? 1 : 0;
    std::erase_if(got, expired);
    ASSERT_EQ(got.size(), want.size()) << "round " << round;
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_TRUE(SameOrder(got[i], want[i])) << "round " << round << ", order " << i;
  }
  EXPECT_GT(reused, 0);
  EXPECT_GT(grown, 0);
}

// Gathering is left to one-by-one queuing where it could differ: a flat
// market, a position opened at this close with protective stops due on the
// bar, and a gathering already under way.
TEST(QueueOrder, GatheringOnlyWithAPositionHeldThroughTheClose) {
  GPGenome g = MakeGenome();
  SimBench b(g, MakeRunMarkets({MakeMarket(FlatBars(5))}));
  b.ws.CurMarket = 0;
  EXPECT_FALSE(b.sim->BeginClosePlacement(2));
  b.Hold(kLong, 100.0, 1);
  b.State().stepStartPosition = kLong;
  EXPECT_TRUE(b.sim->BeginClosePlacement(2));
  EXPECT_FALSE(b.sim->BeginClosePlacement(2));
  b.sim->EndClosePlacement();

  GPGenome stops = MakeGenome();
  stops.LongOrders = Orders({Order(kEnterAtMarket), Order(kProtectiveStopMoney, kSideLong, 5.0)});
  stops.CodeSettings.StopsOnEntryBar = stops.BuildSettings.StopsOnEntryBar = 1;
  SimBench s(stops, MakeRunMarkets({MakeMarket(FlatBars(5))}));
  s.Hold(kLong, 100.0, 2);
  s.State().stepStartPosition = kFlat;
  ASSERT_EQ(stops.UsesProtectiveStop(), 1);
  EXPECT_FALSE(s.sim->BeginClosePlacement(2));
}

}  // namespace
