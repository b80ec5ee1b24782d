#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

#include "data/RealTolerance.h"
#include "eval/OrderReach.h"
#include "eval/tests/EvalFixture.h"

using namespace eval_test;

namespace {

// One market with the given bars and a genome trading both sides.
SimBench OneMarket(const std::vector<Bar>& bars) { return SimBench(MakeGenome(), MakeRunMarkets({MakeMarket(bars)})); }

struct StopCase {
  const char* name;
  Bar bar;
  double want;
  std::int32_t step;
};

// A price reaches a level at or beyond it, or short of it by no more than
// 2^-23; infinities reach an equal level, NaN reaches nothing and nothing
// reaches NaN.
TEST(OrderReach, APriceReachesALevelAtOrBeyondItOrWithinTheTolerance) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double tol = kSettingsRealTolerance;
  struct Case {
    double beyond, level;
    bool reaches;
  };
  const Case cases[] = {
      {10, 10, true},
      {11, 10, true},
      {10 - tol, 10, true},
      {10 - 2 * tol, 10, false},
      {-tol, 0, true},
      {std::nextafter(-tol, -kInf), 0, false},
      {-5e-324, 0, true},
      {-0.0, 0.0, true},
      {0.0, -0.0, true},
      {kInf, kInf, true},
      {-kInf, -kInf, true},
      {kInf, -kInf, true},
      {-kInf, kInf, false},
      {-kInf, 0, false},
      {0, kInf, false},
      {kNaN, 0, false},
      {0, kNaN, false},
      {kNaN, kNaN, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Reaches(c.beyond, c.level), c.reaches) << c.beyond << " at " << c.level;
}

TEST(FillStopOrder, GapsFillAtTheOpenOtherwiseAtTheStop) {
  const StopCase cases[] = {
      {"gap above", {103, 104, 102, 103}, 103.0, 0},
      {"reached at the high", {99, 102, 98, 100}, 101.0, 2},
  };
  for (const StopCase& c : cases) {
    SimBench b = OneMarket({Bar{100, 100, 100, 100}, c.bar});
    b.Pending(kBuy, kPriceStop, 101.0, 1);
    b.StartBar(0, 1);
    std::int32_t filledAt = -1;
    for (std::int32_t s = 0; s < 4 && filledAt < 0; ++s) {
      b.Step(0, 1, s);
      if (b.State().position == kLong) filledAt = s;
    }
    ASSERT_EQ(b.Trades().count, 1) << c.name;
    EXPECT_FLOAT_EQ(b.Trades()[0].entryPrice, static_cast<float>(c.want)) << c.name;
    EXPECT_EQ(filledAt, c.step) << c.name;
    EXPECT_EQ(b.Trades()[0].entryPathStep, c.step) << c.name;
  }
}

TEST(FillLimitOrder, MustExceedByATickAndBetterOpens) {
  for (const auto& [high, fills] : {std::pair{105.10, false}, std::pair{105.25, true}}) {
    SimBench b = OneMarket({Bar{100, 100, 100, 100}, Bar{104, high, 103, 104}});
    b.genome.CodeSettings.FillBeyondLimit = 1;
    b.markets.GetMarket(0).symbol.TickSize = 0.25;
    b.sim->PrepareMarkets();
    b.Pending(kSell, kPriceLimit, 105.0, 1);
    b.WalkBar(0, 1);
    EXPECT_EQ(b.Trades().count, fills ? 1 : 0) << high;
    if (fills) {
      EXPECT_FLOAT_EQ(b.Trades()[0].entryPrice, 105.0f);
    }
  }
  for (const auto& [noBetter, want] : {std::pair{0, 98.0}, std::pair{1, 99.5}}) {
    SimBench b = OneMarket({Bar{100, 100, 100, 100}, Bar{98, 99.5, 97, 99}});
    b.genome.CodeSettings.FillNoBetter = noBetter;
    b.sim->PrepareMarkets();
    b.Pending(kBuy, kPriceLimit, 100.0, 1);
    b.WalkBar(0, 1);
    ASSERT_EQ(b.Trades().count, 1);
    EXPECT_FLOAT_EQ(b.Trades()[0].entryPrice, static_cast<float>(want)) << noBetter;
  }
}

TEST(FillMarketOrder, BidAskSpreadOnBuysOnly) {
  SimBench b = OneMarket({Bar{100, 100, 100, 100}, Bar{50, 52, 49, 51}, Bar{60, 61, 59, 60}});
  b.genome.CodeSettings.UseBidAsk = 1;
  b.markets.GetMarket(0).symbol.BidAskSpread = 0.5;
  b.sim->PrepareMarkets();
  b.Pending(kBuy, kPriceMarket, 100.0, 1);
  b.WalkBar(0, 1, false);
  b.Pending(kSell, kPriceMarket, 51.0, 2, kCategoryExit);
  b.WalkBar(0, 2, false);
  ASSERT_EQ(b.Trades().count, 1);
  EXPECT_FLOAT_EQ(b.Trades()[0].entryPrice, 50.5f);
  EXPECT_FLOAT_EQ(b.Trades()[0].exitPrice, 60.0f);
}

TEST(FillStopOrder, SameSideEntryWaitsForTheStopOutAndFillsAtItsPrice) {
  // High first (the open is in the upper half): the buy stop triggers while
  // long, then the protective stop takes the long out at 95.
  SimBench b = OneMarket({Bar{100, 100, 100, 100}, Bar{100, 102, 94, 96}});
  b.Hold(kLong, 100.0, 0);
  b.Pending(kBuy, kPriceStop, 101.0, 1, kCategoryEntry, 0, kEnterOnStopPrice);
  b.Pending(kSell, kPriceStop, 95.0, 1, kCategoryExit, 0, kProtectiveStopMoney);
  b.WalkBar(0, 1, false);
  ASSERT_EQ(b.Trades().count, 2);
  EXPECT_FLOAT_EQ(b.Trades()[0].exitPrice, 95.0f);
  EXPECT_EQ(b.Trades()[0].exitOrderType, kProtectiveStopMoney);
  EXPECT_FLOAT_EQ(b.Trades()[1].entryPrice, 95.0f);
  EXPECT_EQ(b.Trades()[1].entryPathStep, 2);
  EXPECT_EQ(b.State().position, kLong);
}

TEST(FillStopOrder, ReversalClosesWithTheEntryOrderType) {
  SimBench b = OneMarket({Bar{100, 100, 100, 100}, Bar{100, 101, 97, 98}});
  b.Hold(kLong, 100.0, 0);
  b.Pending(kSell, kPriceStop, 98.5, 1, kCategoryEntry, 0, kEnterOnStopMoney);
  b.WalkBar(0, 1, false);
  ASSERT_EQ(b.Trades().count, 2);
  EXPECT_EQ(b.Trades()[0].exitOrderType, kEnterOnStopMoney);
  EXPECT_FLOAT_EQ(b.Trades()[0].exitPrice, 98.5f);
  EXPECT_EQ(b.Trades()[1].direction, kShort);
  EXPECT_FLOAT_EQ(b.Trades()[1].entryPrice, 98.5f);
}

TEST(ProcessOrders, OpenOnlyMarketOrderIsGoneAfterTheOpen) {
  SimBench b = OneMarket({Bar{100, 100, 100, 100}, Bar{100, 101, 99, 100}});
  b.Hold(kLong, 100.0, 0);
  TradeOrder o = b.Pending(kBuy, kPriceMarket, 100.0, 1);
  b.ws.PendingOrders.items[b.ws.PendingOrders.back].openOnly = 1;
  b.StartBar(0, 1);
  b.Step(0, 1, 0);
  EXPECT_TRUE(b.ws.PendingOrders.IsEmpty());
  (void)o;
}

// The open's pass keeps a market order for the open only that fills
// nothing (an entry of the side already held, an exit of a flat market);
// the open then drops it, alone or among the market's other orders and
// another market's, which stay in their order.
TEST(ProcessOrders, OpenOnlyOrdersTheOpensPassKeepsAreGoneAfterIt) {
  struct Case {
    bool held;  // long, with an entry to buy; flat, with an exit to sell
    bool stop;  // a sell stop exit the bar does not reach
    bool other;  // another market's order ahead of them
  };
  const Case cases[] = {{true, false, false}, {false, false, false}, {true, true, true}, {false, false, true}};
  for (const Case& k : cases) {
    SimBench b(MakeGenome(), MakeRunMarkets({MakeMarket({Bar{100, 100, 100, 100}, Bar{100, 101, 99, 100}}),
                                             MakeMarket({Bar{50, 50, 50, 50}, Bar{50, 53, 49, 52}})}));
    if (k.held) b.Hold(kLong, 100.0, 0);
    if (k.other) b.Pending(kBuy, kPriceStop, 60.0, 1, kCategoryEntry, 1);
    b.Pending(k.held ? kBuy : kSell, kPriceMarket, 100.0, 1, k.held ? kCategoryEntry : kCategoryExit);
    b.ws.PendingOrders.items[b.ws.PendingOrders.back].openOnly = 1;
    if (k.stop) b.Pending(kSell, kPriceStop, 90.0, 1, kCategoryExit, 0, kProtectiveStopMoney);
    b.StartBar(0, 1);
    b.Step(0, 1, 0);
    const std::vector<TradeOrder> q = Queued(b.ws);
    std::vector<double> left;
    for (const TradeOrder& o : q) left.push_back(o.price);
    std::vector<double> expected;
    if (k.other) expected.push_back(60.0);
    if (k.stop) expected.push_back(90.0);
    EXPECT_EQ(left, expected) << k.held << k.stop << k.other;
    EXPECT_EQ(b.Trades().count, k.held ? 1 : 0);
  }
}

// The open's pass that ends where its fill placed a protective stop has not
// reached the orders behind it: the open still drops the market order for the
// open only among them.
TEST(ProcessOrders, AnOpenOnlyOrderBehindAStopPlacedAtTheOpenIsGoneAfterIt) {
  GPGenome g = MakeGenome();
  g.LongOrders = Orders({Order(kEnterAtMarket), Order(kProtectiveStopMoney, kSideLong, 5.0)});
  g.BuildSettings.StopsOnEntryBar = g.CodeSettings.StopsOnEntryBar = 1;
  SimBench b(std::move(g), MakeRunMarkets({MakeMarket({Bar{100, 100, 100, 100}, Bar{100, 101, 99, 100}})}));
  b.Pending(kBuy, kPriceMarket, 100.0, 1);  // fills at the open and places its stop
  b.Pending(kBuy, kPriceMarket, 100.0, 1);  // an entry of the side then held, for the open only
  b.ws.PendingOrders.items[b.ws.PendingOrders.back].openOnly = 1;
  b.ws.CurMarket = 0;
  b.sim->UpdateStopSizes(0);
  b.StartBar(0, 1);
  b.Step(0, 1, 0);
  ASSERT_EQ(b.Trades().count, 1);
  const std::vector<TradeOrder> q = Queued(b.ws);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].orderType, kProtectiveStopMoney);
}

TEST(ProcessOrders, AnOnCloseExitKeepsTheOtherMarketsOrders) {
  // Two markets on the same days; market 0 leaves on the close of bar 1 while
  // market 1 has a buy stop waiting for bar 1.
  MarketData second = MakeMarket({Bar{50, 50, 50, 50}, Bar{50, 53, 49, 52}});
  second.symbol.Symbol = L"NQ";
  SimBench b(MakeGenome(), MakeRunMarkets({MakeMarket({Bar{100, 100, 100, 100}, Bar{100, 101, 99, 100}}), second}));
  b.Hold(kLong, 100.0, 0, 0);
  b.Pending(kSell, kPriceOnClose, 100.0, 1, kCategoryExit, 0, kExitEndOfDay);
  b.Pending(kBuy, kPriceStop, 52.0, 1, kCategoryEntry, 1, kEnterOnStopPrice);
  b.WalkBar(0, 1, false);
  ASSERT_EQ(b.Trades().count, 1);
  EXPECT_EQ(b.Trades()[0].exitOrderType, kExitEndOfDay);
  b.WalkBar(1, 1, false);
  ASSERT_EQ(b.Trades().count, 2);
  EXPECT_EQ(b.Trades()[1].marketIndex, 1);
  EXPECT_FLOAT_EQ(b.Trades()[1].entryPrice, 52.0f);
}

TEST(ProcessOrders, AStopPlacedMidPassJoinsTheQueueInItsTakenOrder) {
  // The queue: a, another market's order; b, a market entry filled at the open,
  // whose protective stop is placed at once; c, another market's order; d, a
  // sell limit that does not fill. When the stop is placed, a has gone round
  // to the end behind the untried c and d; the stop, an exit of the bar, then
  // comes first.
  GPGenome g = MakeGenome();
  g.LongOrders = Orders({Order(kEnterAtMarket), Order(kProtectiveStopMoney, kSideLong, 5.0)});
  g.BuildSettings.StopsOnEntryBar = g.CodeSettings.StopsOnEntryBar = 1;
  SimBench b(std::move(g), MakeRunMarkets({MakeMarket({Bar{100, 100, 100, 100}, Bar{100, 101, 99, 100}}),
                                           MakeMarket({Bar{50, 50, 50, 50}, Bar{50, 53, 49, 52}})}));
  b.Pending(kBuy, kPriceStop, 60.0, 1, kCategoryEntry, 1);                    // a
  b.Pending(kBuy, kPriceMarket, 100.0, 1);                                    // b
  b.Pending(kSell, kPriceStop, 40.0, 1, kCategoryEntry, 1);                   // c
  b.Pending(kSell, kPriceLimit, 120.0, 1, kCategoryExit, 0, kExitAtTargetPrice);  // d
  b.ws.CurMarket = 0;
  b.sim->UpdateStopSizes(0);
  b.StartBar(0, 1);
  b.Step(0, 1, 0);
  ASSERT_EQ(b.Trades().count, 1);
  const std::vector<TradeOrder> q = Queued(b.ws);
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[0].orderType, kProtectiveStopMoney);
  EXPECT_DOUBLE_EQ(q[1].price, 40.0);   // c
  EXPECT_DOUBLE_EQ(q[2].price, 120.0);  // d
  EXPECT_DOUBLE_EQ(q[3].price, 60.0);   // a
}

// Whether a step's price reaches a stop or limit entry: buys at the ask, a
// limit passed by a tick where that is asked, a level within 2^-23 reached.
bool ReachedAt(const TradeOrder& o, double price, double spread, double tick) {
  auto reaches = [](double beyond, double level) {
    return beyond >= level || std::fabs(beyond - level) <= kSettingsRealTolerance;
  };
  const double ask = price + spread;
  if (o.priceKind == kPriceStop) return o.action == kBuy ? reaches(ask, o.price) : reaches(-price, -o.price);
  return o.action == kBuy ? reaches(o.price, ask + tick) : reaches(price - tick, o.price);
}

// A flat market's entries fill at the first step whose price reaches one of
// them, however near the levels the prices fall, with and without the ask and
// the extra tick, among expired orders and another market's orders; the steps
// after the first reuse what the first found out about the levels. Its
// expired orders go at the open, wherever they lie in the queue.
TEST(ProcessOrders, AStepFillsExactlyWhenItsPriceReachesAnOrder) {
  std::mt19937 rng(20261215u);
  const double tol = kSettingsRealTolerance;
  const double nudges[] = {0.0, tol / 2, -tol / 2, 2 * tol, -2 * tol, 0.01, -0.01};
  auto level = [&] { return 100.0 + static_cast<double>(static_cast<int>(rng() % 9) - 4) * 0.25; };
  int fills = 0, quiet = 0;
  for (int round = 0; round < 2000; ++round) {
    GPGenome g = MakeGenome();
    g.CodeSettings.UseBidAsk = static_cast<std::int32_t>(rng() % 2);
    g.CodeSettings.FillBeyondLimit = static_cast<std::int32_t>(rng() % 2);
    MarketData m = MakeMarket(FlatBars(3));
    m.symbol.TickSize = 0.25;
    m.symbol.BidAskSpread = rng() % 2 == 0 ? 0.5 : 0.0;  // none: the tick
    const double spread = g.CodeSettings.UseBidAsk != 0 ? (m.symbol.BidAskSpread > 0.0 ? 0.5 : 0.25) : 0.0;
    const double tick = g.CodeSettings.FillBeyondLimit != 0 ? 0.25 : 0.0;
    SimBench b(std::move(g), MakeRunMarkets({m, MakeMarket(FlatBars(3))}));
    std::vector<TradeOrder> mine, theirs;
    const int count = 1 + static_cast<int>(rng() % 3), others = static_cast<int>(rng() % 3);
    for (int i = 0; i < count + others; ++i) {
      const std::int32_t action = static_cast<std::int32_t>(rng() % 2);
      const std::int32_t kind = rng() % 2 == 0 ? kPriceStop : kPriceLimit;
      const std::int32_t market = i < count ? 0 : 1;
      const bool expired = rng() % 5 == 0;
      const TradeOrder o = b.Pending(action, kind, level(), expired ? 0 : 1, kCategoryEntry, market);
      if (market == 0 && !expired) mine.push_back(o);
      if (market == 1) theirs.push_back(o);
    }
    b.StartBar(0, 1);
    for (std::int32_t step = 0; step < 4; ++step) {
      const double price = level() + nudges[rng() % std::size(nudges)];
      b.State().barPath[static_cast<std::size_t>(step)] = price;
      bool want = false;
      for (const TradeOrder& o : mine) want = want || ReachedAt(o, price, spread, tick);
      const std::int32_t before = b.Trades().count;
      b.Step(0, 1, step);
      const bool filled = b.Trades().count > before;
      ASSERT_EQ(filled, want) << "round " << round << ", step " << step << ", price " << price;
      if (filled) {
        ++fills;
        break;
      }
      ++quiet;
    }
    // The market's expired orders are gone from the open on; the other market's stay, in their order.
    std::vector<double> left;
    for (const TradeOrder& o : Queued(b.ws)) {
      ASSERT_FALSE(o.marketIndex == 0 && o.fillBar < 1) << "round " << round;
      if (o.marketIndex == 1) left.push_back(o.price);
    }
    std::vector<double> want;
    for (const TradeOrder& o : theirs) want.push_back(o.price);
    ASSERT_EQ(left, want) << "round " << round;
  }
  EXPECT_GT(fills, 500);
  EXPECT_GT(quiet, 500);
}

// An order that arrives after a quiet step, queued by the simulation or put
// in the queue directly, is tried at the next step.
TEST(ProcessOrders, AnOrderQueuedAfterAQuietStepIsTriedAtTheNext) {
  for (const bool direct : {false, true}) {
    SimBench b = OneMarket(FlatBars(3));
    b.Pending(kBuy, kPriceStop, 110.0, 1);
    b.StartBar(0, 1);
    b.State().barPath = {100.0, 100.0, 100.0, 100.0};
    b.Step(0, 1, 0);
    ASSERT_EQ(b.Trades().count, 0);
    TradeOrder o;
    o.action = kSell;
    o.priceKind = kPriceStop;
    o.category = kCategoryEntry;
    o.price = 100.0;
    o.signalBar = 0;
    o.fillBar = 1;
    o.marketIndex = 0;
    if (direct)
      b.ws.PendingOrders.Push(o);
    else
      b.sim->QueueOrder(o);
    b.Step(0, 1, 1);
    EXPECT_EQ(b.Trades().count, 1) << (direct ? "pushed" : "queued");
  }
}

TEST(ProcessOrders, ExpiredOrdersAreDropped) {
  SimBench b = OneMarket({Bar{100, 100, 100, 100}, Bar{100, 101, 99, 100}, Bar{100, 110, 90, 100}});
  b.Pending(kBuy, kPriceStop, 105.0, 1);
  b.WalkBar(0, 1, false);
  EXPECT_EQ(b.ws.PendingOrders.Count(), 1);
  b.WalkBar(0, 2, false);
  EXPECT_EQ(b.Trades().count, 0);
  EXPECT_TRUE(b.ws.PendingOrders.IsEmpty());
}

// A held market's stop and limit exits, all the queue holds at the end of
// its run of held bars, are tried directly at a step outside their band:
// each step leaves the trades, the position and every field of the queued
// orders as the general look and pass leave them, whether it reaches none of
// them or one, whichever exit fills first, where an exit of the other action
// stands among them, and where a cancel stops the step, but for the exit a
// fill left dead (the position closed, the exit expiring with the bar),
// which the direct try drops: no such exit stays queued after a step whose
// try filled. Queues of another shape (an entry, an expired order, another
// market's) are left to the pass.
TEST(ProcessOrders, AHeldMarketsExitsTriedDirectlyLeaveWhatThePassLeaves) {
  std::mt19937 rng(20261216u);
  auto level = [&] { return 100.0 + static_cast<double>(static_cast<int>(rng() % 13) - 6) * 0.25; };
  int direct = 0, filled = 0, cancelled = 0, dropped = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::int32_t side = static_cast<std::int32_t>(rng() % 2);
    const std::int32_t closing = side == kLong ? kSell : kBuy;
    const int count = 1 + static_cast<int>(rng() % 2);
    struct Exit {
      std::int32_t action, kind, bar, category, market;
      double price;
    };
    std::vector<Exit> exits;
    for (int i = 0; i < count; ++i) {
      // Mostly the position's own exits; now and then one of the other
      // action, one due later, or one that sends the step to the pass.
      const int odd = static_cast<int>(rng() % 12);
      exits.push_back(Exit{odd == 0 ? 1 - closing : closing, rng() % 2 == 0 ? kPriceStop : kPriceLimit,
                           odd == 1 ? 2 : odd == 2 ? 0 : 1, odd == 3 ? kCategoryEntry : kCategoryExit,
                           odd == 4 ? 1 : 0, level()});
    }
    const std::int32_t useBidAsk = static_cast<std::int32_t>(rng() % 2);
    const std::int32_t beyond = static_cast<std::int32_t>(rng() % 2);
    std::array<double, 4> path;
    for (double& p : path) p = level();
    const bool cancel = round % 10 == 0;
    // Per way (the pass, the direct try), what each step leaves; and the
    // same with the dead exits left out.
    std::vector<double> left[2], alive[2];
    for (const int way : {0, 1}) {
      GPGenome g = MakeGenome();
      g.CodeSettings.UseBidAsk = useBidAsk;
      g.CodeSettings.FillBeyondLimit = beyond;
      MarketData m = MakeMarket(FlatBars(3));
      m.symbol.TickSize = 0.25;
      m.symbol.BidAskSpread = 0.5;
      SimBench b(std::move(g), MakeRunMarkets({m, MakeMarket(FlatBars(3))}));
      b.Hold(side, 100.0, 0);
      for (const Exit& x : exits) b.Pending(x.action, x.kind, x.price, x.bar, x.category, x.market);
      // As a run of held bars ends at bar 1: the queue noted as it stands
      // (a drop of the open-only orders, of which there are none), and a band
      // that holds no price, so that every step looks at the orders.
      b.sim->DropExpiredOrders(0);
      if (way == 1) {
        b.sim->NoteHeldBand(0.0, 0.0);
        b.sim->TakeHeldBand(1, 0);
      }
      if (cancel) b.cancel.Set();
      b.StartBar(0, 1);
      b.State().barPath = path;
      for (std::int32_t step = 0; step < 4; ++step) {
        const std::int32_t tried = b.ws.HeldExitsTried;
        b.Step(0, 1, step);
        const bool flat = b.State().position == kFlat;
        for (std::vector<double>* v : {&left[way], &alive[way]}) {
          v->insert(v->end(), {static_cast<double>(b.State().position), static_cast<double>(b.Trades().count)});
          for (const TradeData& t : b.Trades()) v->insert(v->end(), {t.exitPrice, static_cast<double>(t.exitPathStep)});
        }
        for (const TradeOrder& o : Queued(b.ws)) {
          const bool dead = flat && o.marketIndex == 0 && o.category == kCategoryExit && o.fillBar == 1;
          const std::vector<double> fields{static_cast<double>(o.action),   static_cast<double>(o.priceKind),
                                           static_cast<double>(o.category), o.price,
                                           static_cast<double>(o.fillBar),  static_cast<double>(o.marketIndex),
                                           static_cast<double>(o.openOnly), static_cast<double>(o.triggeredUnfilled)};
          left[way].insert(left[way].end(), fields.begin(), fields.end());
          if (!dead) alive[way].insert(alive[way].end(), fields.begin(), fields.end());
          // A step whose direct try filled leaves none of the exits it left dead.
          if (way == 1 && dead && b.ws.HeldExitsTried > tried) ADD_FAILURE() << "round " << round << " step " << step;
        }
        left[way].push_back(-1.0);
        alive[way].push_back(-1.0);
      }
      if (way == 0) {
        ASSERT_EQ(b.ws.HeldExitsTried, 0);
      } else if (way == 1) {
        direct += b.ws.HeldExitsTried;
        if (b.ws.HeldExitsTried > 0 && b.State().position == kFlat) ++filled;
        if (b.ws.HeldExitsTried > 0 && cancel) ++cancelled;
      }
    }
    ASSERT_EQ(alive[0], alive[1]) << "round " << round;
    if (left[1] != left[0]) ++dropped;
  }
  EXPECT_GT(direct, 1000);
  EXPECT_GT(filled, 500);
  EXPECT_GT(cancelled, 50);
  EXPECT_GT(dropped, 300);
}

// A path with a price that is not a number, or with an infinity, is judged as
// its four prices one by one would judge it: the highest and lowest stand for
// them only where all four are numbers.
TEST(OrderWorkOnBar, PathsWithoutNumbersOrWithInfinitiesAreJudgedPriceByPrice) {
  using Work = TradeSimulation::BarOrderWork;
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Level {
    std::int32_t action, kind;
    double price;
  };
  const Level levels[] = {{kBuy, kPriceStop, 105.0}, {kSell, kPriceStop, 95.0}, {kBuy, kPriceLimit, 95.0},
                          {kSell, kPriceLimit, 105.0}};
  struct PathCase {
    const char* name;
    std::array<double, 4> path;
    bool reached[4];  // per level above
  };
  const PathCase cases[] = {
      {"quiet", {100, 101, 99, 100}, {false, false, false, false}},
      {"not a number, high close", {100, nan, 99, 106}, {true, false, false, true}},
      {"not a number, low open", {94, 101, nan, 100}, {false, true, true, false}},
      {"all not numbers", {nan, nan, nan, nan}, {false, false, false, false}},
      {"infinite high", {100, inf, 99, 100}, {true, false, false, true}},
      {"both infinities", {100, inf, -inf, 100}, {true, true, true, true}},
      {"infinities and not a number", {nan, -inf, inf, 100}, {true, true, true, true}},
  };
  for (const PathCase& pc : cases) {
    for (std::size_t k = 0; k < std::size(levels); ++k) {
      SimBench b = OneMarket(FlatBars(3));
      b.StartBar(0, 1);
      b.State().barPath = pc.path;
      b.Pending(levels[k].action, levels[k].kind, levels[k].price, 1);
      EXPECT_EQ(b.sim->OrderWorkOnBar(1), pc.reached[k] ? Work::Try : Work::None) << pc.name << " level " << k;
    }
  }
}

}  // namespace
