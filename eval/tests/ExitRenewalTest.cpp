// The exits of a held position renewed where they stand: random walks over two
// markets, with renewal on and off, must leave the same pending queue, slot
// for slot and field for field, after every close.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "eval/tests/EvalFixture.h"

using namespace eval_test;

namespace {

// A market of `n` bars on a random walk around 100, on a quarter tick.
MarketData WalkMarket(std::mt19937& rng, int n) {
  std::normal_distribution<double> move(0.0, 1.2);
  std::vector<Bar> bars;
  double close = 100.0;
  for (int i = 0; i < n; ++i) {
    const double open = close + std::round(move(rng)) * 0.25;
    close = open + std::round(move(rng) * 4.0) * 0.25;
    const double high = std::max(open, close) + std::round(std::fabs(move(rng)) * 4.0) * 0.25;
    const double low = std::min(open, close) - std::round(std::fabs(move(rng)) * 4.0) * 0.25;
    bars.push_back(Bar{open, high, low, close});
  }
  MarketData m = MakeMarket(bars);
  m.symbol.TickSize = 0.25;
  m.symbol.PriceBandSize = 3.0;
  return m;
}

GPOrder Exit(GPOrderType type, std::int32_t side, double amount, double second = 0.0) {
  GPOrder o = Order(type, side, amount);
  o.secondAmount = second;
  o.node1.param1 = 2 + static_cast<std::int32_t>(amount) % 4;  // bars of the exits after bars
  return o;
}

// An entry and, in random order, some exits: often only stops and money or
// percent targets, whose prices hold for as long as the position does.
GPArray<GPOrder> RandomOrders(std::mt19937& rng, std::int32_t side) {
  const GPOrderType entries[] = {kEnterAtMarket, kEnterOnStopMoney, kEnterAtLimitMoney};
  const bool steady = rng() % 2 == 0;
  std::vector<GPOrder> exits;
  auto maybe = [&](GPOrder o) {
    if (rng() % 2 == 0) exits.push_back(o);
  };
  const double amount = 1.0 + rng() % 6;
  maybe(Exit(rng() % 2 == 0 ? kProtectiveStopMoney : kProtectiveStopPercent, side, amount));
  maybe(Exit(kExitAtTargetMoney, side, amount + 1.0));
  maybe(Exit(kExitAtTargetPercent, side, amount));
  if (!steady) {
    maybe(Exit(kTrailingStopMoney, side, 1.0, 50.0));
    maybe(Exit(rng() % 2 == 0 ? kExitAfterBars : kExitAfterBarsProfit, side, amount));
    maybe(Exit(kExitAtMarket, side, 0.0));
  }
  std::shuffle(exits.begin(), exits.end(), rng);
  GPArray<GPOrder> orders;
  orders.Add(Exit(entries[rng() % 3], side, 1.0 + rng() % 3));
  for (const GPOrder& o : exits) orders.Add(o);
  return orders;
}

// Whether a side's exits may change from close to close: trailing stops,
// exits after bars and exits at market, or targets held to a price band.
bool ExitsChange(const GPArray<GPOrder>& orders, bool band) {
  if (band) return true;
  for (std::int32_t i = 1; i < orders.count; ++i) {
    const GPOrderType t = orders[i].type;
    if (t == kTrailingStopMoney || t == kExitAfterBars || t == kExitAfterBarsProfit || t == kExitAtMarket) return true;
  }
  return false;
}

// The queue's bounds and every field of every order in it.
std::vector<double> QueueState(const EvalWorkspace& ws) {
  const GPQueueF<TradeOrder>& q = ws.PendingOrders;
  std::vector<double> v{static_cast<double>(q.front), static_cast<double>(q.back)};
  for (std::int32_t i = q.front; i <= q.back; ++i) {
    const TradeOrder& o = q.items[i];
    v.insert(v.end(), {static_cast<double>(o.action), static_cast<double>(o.priceKind),
                       static_cast<double>(o.orderType), static_cast<double>(o.category), o.quantity, o.price,
                       o.unitRisk, static_cast<double>(o.signalBar), static_cast<double>(o.fillBar),
                       static_cast<double>(o.signalStep), static_cast<double>(o.marketIndex),
                       static_cast<double>(o.openOnly), static_cast<double>(o.triggeredUnfilled)});
  }
  return v;
}

// One close of a market as the walk does it: entries of the bar gathered with
// the exits of the position held.
void Close(SimBench& b, std::int32_t market, std::int32_t bar, std::int32_t enterSide, std::int32_t exitSignal) {
  CalcData& c = b.State(market);
  c.longExitSignal = c.shortExitSignal = exitSignal;
  b.sim->UpdateStopSizes(bar);
  const bool enter = enterSide != kFlat;
  const bool gathering = enter && b.sim->BeginClosePlacement(bar);
  if (enter) b.PlaceEntry(bar, enterSide);
  if (c.position != kFlat) b.sim->PlaceExitOrders(3, bar, c.position);
  if (gathering) b.sim->EndClosePlacement();
  ++c.barsInTrade;
}

TEST(ExitRenewal, RenewedExitsLeaveTheQueueAsPlacingThemDoes) {
  std::int64_t renewed = 0, kept = 0, placed = 0, placedChanging = 0;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    constexpr int kBars = 40;
    GPGenome g = MakeGenome();
    g.LongOrders = RandomOrders(rng, kSideLong);
    g.ShortOrders = RandomOrders(rng, kSideShort);
    g.BuildSettings.StopsOnEntryBar = g.CodeSettings.StopsOnEntryBar = static_cast<std::int32_t>(rng() % 2);
    g.CodeSettings.PriceBandLimits = rng() % 4 == 0 ? 1 : 0;
    const GPMarkets markets = MakeRunMarkets({WalkMarket(rng, kBars), WalkMarket(rng, kBars)});
    SimBench on(g, markets), off(g, markets);
    off.ws.RenewExitsInPlace = false;
    off.sim->PrepareMarkets();  // as a run reads its switches: before its first bar
    for (std::int32_t bar = 1; bar < kBars; ++bar) {
      for (std::int32_t market = 0; market < 2; ++market) {
        const std::uint32_t draw = rng() % 100;
        const bool held = on.State(market).position != kFlat;
        const std::int32_t enterSide = draw < (held ? 8u : 35u) ? static_cast<std::int32_t>(draw % 2) : kFlat;
        const std::int32_t exitSignal = rng() % 6 == 0 ? 1 : 0;
        for (SimBench* b : {&on, &off}) {
          b->StartBar(market, bar);
          for (std::int32_t step = 0; step < 4; ++step) b->Step(market, bar, step);
          Close(*b, market, bar, enterSide, exitSignal);
        }
        ASSERT_EQ(QueueState(on.ws), QueueState(off.ws)) << "bar " << bar << ", market " << market;
        ASSERT_EQ(on.State(market).position, off.State(market).position);
      }
    }
    ASSERT_EQ(on.Trades().count, off.Trades().count);
    EXPECT_EQ(off.ws.ExitsRenewed + off.ws.ExitsPlacedDirectly, 0);
    renewed += on.ws.ExitsRenewed;
    kept += on.ws.ExitsKept;
    placed += on.ws.ExitsPlacedDirectly;
    const bool band = g.CodeSettings.PriceBandLimits != 0;
    if (ExitsChange(g.LongOrders, band) && ExitsChange(g.ShortOrders, band))
      placedChanging += on.ws.ExitsPlacedDirectly;
  }
  EXPECT_GT(renewed, 1000);       // the exits were in fact renewed
  EXPECT_GT(kept, 300);           // and often by their bars alone
  EXPECT_GT(placed, 30);          // and written into an empty queue
  EXPECT_GT(placedChanging, 30);  // also where they change from close to close
}

}  // namespace
