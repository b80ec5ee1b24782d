#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "eval/tests/EvalFixture.h"
#include "platform/Allocation.h"

using namespace eval_test;

namespace {

TEST(PlaceProtectiveStop, MoneyStopRoundedDownToTheTick) {
  GPGenome g = MakeGenome();
  g.LongOrders = Orders({Order(kEnterAtMarket), Order(kProtectiveStopMoney, kSideLong, 500.0)});
  MarketData m = MakeMarket({Bar{100, 101, 99, 100}, Bar{100.10, 101, 99, 100}});
  m.symbol.PointValue = 50.0;
  m.symbol.TickSize = 0.25;
  m.costs = 12.5;
  SimBench b(std::move(g), MakeRunMarkets({m}));
  // The entry order's risk, from the stop size at the signal bar's close.
  b.StartBar(0, 0);
  b.State().stepPrice = 100.0;
  b.sim->UpdateStopSizes(0);
  b.PlaceEntry(0, kLong);
  ASSERT_EQ(b.ws.PendingOrders.Count(), 1);
  EXPECT_DOUBLE_EQ(b.ws.PendingOrders.Front().unitRisk, 10.0 * 50.0 + 12.5);
  b.WalkBar(0, 1);
  ASSERT_EQ(b.Trades().count, 1);
  EXPECT_FLOAT_EQ(b.Trades()[0].entryPrice, 100.10f);
  const std::vector<TradeOrder> q = Queued(b.ws);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].priceKind, kPriceStop);
  EXPECT_NEAR(q[0].price, 90.0, 1e-9);
  EXPECT_NEAR(b.State().entryStopPrice, 90.0, 1e-9);
}

// The entry a close places, worked out plainly from the entry order's rules,
// for the pricer of the walk's pass over flat bars to be held to.
bool PlainEntryPrice(const GPOrder& entry, bool buy, double close, double series, const MarketTerms& t, bool band,
                     bool checkStop, bool checkLimit, double& price, std::int32_t& kind) {
  const double dir = buy ? 1.0 : -1.0;
  const GPOrderType type = entry.type;
  const bool stop = type == kEnterOnStopPrice || type == kEnterOnStopMoney || type == kEnterOnStopPercent;
  const bool limit = type == kEnterAtLimitPrice || type == kEnterAtLimitMoney || type == kEnterAtLimitPercent;
  price = close;
  kind = stop ? kPriceStop : limit ? kPriceLimit : kPriceMarket;
  if (kind == kPriceMarket) return true;
  const double s = stop ? 1.0 : -1.0;  // a stop lies beyond the close, a limit short of it
  if (type == kEnterOnStopPrice || type == kEnterAtLimitPrice)
    price = series;
  else if (type == kEnterOnStopMoney || type == kEnterAtLimitMoney)
    price = t.pointValue > 0.0 ? close + s * (dir * entry.amount / t.pointValue) : close;
  else
    price = close + s * (dir * std::fabs(close) * entry.amount / 100.0);
  const bool above = stop == buy;
  price = above ? RoundPriceUpToTick(price, t.tickSize) : RoundPriceDownToTick(price, t.tickSize);
  if (limit && band && !(std::fabs(price - close) <= t.priceBand)) return false;
  if ((stop ? checkStop : checkLimit) && !(above ? price > close : price < close)) return false;
  return true;
}

TEST(EntryPricer, GivesThePlainRulesPriceAtEveryClose) {
  const GPOrderType types[] = {kEnterAtMarket,   kEnterOnStopPrice,  kEnterOnStopMoney,   kEnterOnStopPercent,
                               kEnterAtLimitPrice, kEnterAtLimitMoney, kEnterAtLimitPercent};
  const double closes[] = {100.0, 100.13, 0.37, -3.3, -0.0};
  std::int32_t refused = 0, cases = 0;
  for (GPOrderType type : types) {
    for (double pointValue : {50.0, 0.0}) {
      for (std::int32_t settings = 0; settings < 8; ++settings) {
        const bool band = (settings & 1) != 0, checkStop = (settings & 2) != 0, checkLimit = (settings & 4) != 0;
        GPGenome g = MakeGenome();
        g.CodeSettings.PriceBandLimits = band ? 1 : 0;
        GPOrder longEntry = Order(type, kSideLong, 150.0), shortEntry = Order(type, kSideShort, 2.5);
        for (GPOrder* o : {&longEntry, &shortEntry}) {
          o->priceSeries.SetSize(1);
          FitCount(o->priceSeries[0], 3);
          o->priceSeries[0][0] = 101.1;
          o->priceSeries[0][1] = 99.8;
          o->priceSeries[0][2] = 100.13;
        }
        g.LongOrders = Orders({longEntry});
        g.ShortOrders = Orders({shortEntry});
        MarketData m = MakeMarket(FlatBars(3));
        m.symbol.PointValue = pointValue;
        m.symbol.TickSize = 0.25;
        m.symbol.PriceBandSize = 2.0;
        SimBench b(std::move(g), MakeRunMarkets({m}));
        b.ws.CurMarket = 0;
        const MarketTerms& t = b.ws.Terms[0];
        for (std::int32_t side : {kLong, kShort}) {
          const GPOrder& entry = side == kLong ? b.genome.LongOrders[0] : b.genome.ShortOrders[0];
          const TradeSimulation::EntryPricer pricer = b.sim->EntryPricerOf(side, checkStop ? 1 : 0, checkLimit ? 1 : 0);
          for (std::int32_t bar = 0; bar < 4; ++bar) {  // the last past the series' end: priced at 0
            for (double close : closes) {
              SCOPED_TRACE(testing::Message() << "type " << type << ", point value " << pointValue << ", settings "
                                              << settings << ", side " << side << ", bar " << bar << ", close "
                                              << close);
              double want = 0.0, got = 0.0;
              std::int32_t wantKind = -1, gotKind = -1;
              const double series = bar < 3 ? entry.priceSeries[0][bar] : 0.0;
              const bool ok = PlainEntryPrice(entry, side == kLong, close, series, t, band, checkStop, checkLimit,
                                              want, wantKind);
              ASSERT_EQ(pricer.Price(bar, close, got, gotKind), ok);
              ++cases;
              refused += ok ? 0 : 1;
              if (!ok) continue;
              EXPECT_EQ(gotKind, wantKind);
              EXPECT_EQ(std::memcmp(&got, &want, sizeof(double)), 0) << got << " != " << want;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(refused, cases / 10);  // the checks and the band refused some
  EXPECT_LT(refused, cases / 2);
}

// The pricer handed out again for a side is the one of the market and checks
// asked for: markets of different ticks and point values taken in turn, and
// the same market with other checks, each priced as the plain rules price it.
TEST(EntryPricer, FollowsTheMarketAndChecksAskedFor) {
  GPGenome g = MakeGenome();
  g.LongOrders = Orders({Order(kEnterOnStopMoney, kSideLong, 150.0)});
  g.ShortOrders = Orders({Order(kEnterAtLimitPercent, kSideShort, 2.5)});
  MarketData a = MakeMarket(FlatBars(3)), z = MakeMarket(FlatBars(3));
  a.symbol.PointValue = 50.0;
  a.symbol.TickSize = 0.25;
  z.symbol.PointValue = 20.0;
  z.symbol.TickSize = 0.1;
  SimBench b(std::move(g), MakeRunMarkets({a, z}));
  struct Ask {
    std::int32_t market;
    bool checks;
  };
  const Ask asks[] = {{0, true}, {1, true}, {0, true}, {0, false}, {1, false}, {1, true}};
  for (std::int32_t side : {kLong, kShort}) {
    const GPOrder& entry = side == kLong ? b.genome.LongOrders[0] : b.genome.ShortOrders[0];
    for (const Ask& ask : asks) {
      b.ws.CurMarket = ask.market;
      const TradeSimulation::EntryPricer pricer = b.sim->EntryPricerOf(side, ask.checks ? 1 : 0, ask.checks ? 1 : 0);
      for (double close : {100.13, 0.37, -3.3, 0.0}) {  // at 0 the percent limit is refused by its check
        SCOPED_TRACE(testing::Message() << "side " << side << ", market " << ask.market << ", checks " << ask.checks
                                        << ", close " << close);
        double want = 0.0, got = 0.0;
        std::int32_t wantKind = -1, gotKind = -1;
        const bool ok = PlainEntryPrice(entry, side == kLong, close, 0.0, b.ws.Terms[ask.market], false, ask.checks,
                                        ask.checks, want, wantKind);
        ASSERT_EQ(pricer.Price(1, close, got, gotKind), ok);
        if (!ok) continue;
        EXPECT_EQ(gotKind, wantKind);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof(double)), 0) << got << " != " << want;
      }
    }
  }
}

TEST(QueueOrder, SellLimitBelowABuyStopIsTriedFirst) {
  GPGenome g = MakeGenome();
  g.LongOrders = Orders({Order(kEnterOnStopMoney, kSideLong, 5.0)});
  g.ShortOrders = Orders({Order(kEnterAtLimitMoney, kSideShort, 4.0)});
  SimBench b(std::move(g), MakeRunMarkets({MakeMarket(FlatBars(3))}));
  b.StartBar(0, 0);
  b.State().stepPrice = 100.0;
  b.PlaceEntry(0, kLong);
  b.PlaceEntry(0, kShort);
  const std::vector<TradeOrder> q = Queued(b.ws);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].action, kSell);
  EXPECT_DOUBLE_EQ(q[0].price, 104.0);
  EXPECT_EQ(q[1].action, kBuy);
  EXPECT_DOUBLE_EQ(q[1].price, 105.0);
}

TEST(PlaceExitOrders, TrailingStopAboveTheProtectiveStopReplacesIt) {
  GPGenome g = MakeGenome();
  GPOrder trail = Order(kTrailingStopMoney, kSideLong, 5.0);
  trail.secondAmount = 50.0;
  g.LongOrders = Orders({Order(kEnterAtMarket), Order(kProtectiveStopMoney, kSideLong, 10.0), trail});
  SimBench b(std::move(g), MakeRunMarkets({MakeMarket({Bar{100, 100, 100, 100}, Bar{100, 121, 99, 120}})}));
  b.Hold(kLong, 100.0, 0);
  b.State().barsInTrade = 0;
  b.WalkBar(0, 1);
  const std::vector<TradeOrder> q = Queued(b.ws);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].orderType, kTrailingStopMoney);
  EXPECT_DOUBLE_EQ(q[0].price, 110.0);  // half of the open profit of 20
}

TEST(PlaceExitOrders, ExitAfterOneBarFillsAtTheOpenTwoBarsOn) {
  GPGenome g = MakeGenome();
  GPOrder bars = Order(kExitAfterBars);
  bars.node1.param1 = 1;
  g.LongOrders = Orders({Order(kEnterAtMarket), bars});
  std::vector<Bar> prices = {Bar{100, 100, 100, 100}, Bar{101, 102, 100, 101}, Bar{102, 103, 101, 102},
                             Bar{103, 104, 102, 103}, Bar{104, 105, 103, 104}};
  SimBench b(std::move(g), MakeRunMarkets({MakeMarket(prices)}));
  b.Pending(kBuy, kPriceMarket, 100.0, 1, kCategoryEntry, 0, kEnterAtMarket);
  for (std::int32_t bar = 1; bar <= 4; ++bar) b.WalkBar(0, bar);
  ASSERT_EQ(b.Trades().count, 1);
  EXPECT_EQ(b.Trades()[0].entryBar, 1);
  EXPECT_EQ(b.Trades()[0].exitBar, 3);
  EXPECT_EQ(b.Trades()[0].exitPathStep, 0);
  EXPECT_FLOAT_EQ(b.Trades()[0].exitPrice, 103.0f);
  EXPECT_EQ(b.Trades()[0].exitOrderType, kExitAfterBars);
}

TEST(PlaceExitOrders, TimeExitOverMidnightSession) {
  GPGenome g = MakeGenome();
  GPOrder timed = Order(kExitAfterTime);
  timed.exitTime = 1500;
  g.LongOrders = Orders({Order(kEnterAtMarket), timed});
  MarketData m = MakeMarket(FlatBars(3));
  m.symbol.SessionStart.SetTime(17, 0, 0);
  m.symbol.SessionEnd.SetTime(16, 0, 0);
  SimBench b(std::move(g), MakeRunMarkets({m}));
  b.genome.CodeSettings.ExitDay = 7;
  b.sim->PrepareMarkets();
  b.Hold(kLong, 100.0, 0);
  for (const auto& [time, due] : {std::pair{1530, true}, std::pair{1630, false}}) {
    b.ws.PendingOrders.front = 0;
    b.ws.PendingOrders.back = -1;
    b.State().barTime = time;
    b.State().stepPrice = 100.0;
    b.sim->PlaceExitOrders(3, 1, kLong);
    EXPECT_EQ(b.ws.PendingOrders.Count(), due ? 1 : 0) << time;
  }
}

// A money or percent target follows each new entry of its side, also when the
// side comes back at another price, and is rounded away from the entry.
TEST(PlaceExitOrders, FixedTargetsFollowEachEntry) {
  for (const GPOrderType type : {kExitAtTargetMoney, kExitAtTargetPercent}) {
    GPGenome g = MakeGenome();
    g.LongOrders = Orders({Order(kEnterAtMarket), Order(type, kSideLong, 5.0)});
    g.ShortOrders = Orders({Order(kEnterAtMarket, kSideShort), Order(type, kSideShort, 5.0)});
    MarketData m = MakeMarket(FlatBars(4));
    m.symbol.TickSize = 0.25;
    SimBench b(std::move(g), MakeRunMarkets({m}));
    // Near 100 a 5 % target lies on the same tick as a 5-point one.
    struct Held {
      std::int32_t side;
      double entry, want;
    };
    const Held held[] = {{kLong, 100.0, 105.0}, {kLong, 100.1, 105.25}, {kShort, 100.1, 95.0},
                         {kLong, 100.1, 105.25}, {kLong, 100.0, 105.0}};
    for (const Held& h : held) {
      b.ws.PendingOrders.front = 0;
      b.ws.PendingOrders.back = -1;
      b.Hold(h.side, h.entry, 1);
      b.State().stepPrice = 100.0;
      b.sim->PlaceExitOrders(3, 1, h.side);
      const std::vector<TradeOrder> q = Queued(b.ws);
      ASSERT_EQ(q.size(), 1u);
      EXPECT_DOUBLE_EQ(q[0].price, h.want) << type << " " << h.side << " " << h.entry;
      b.sim->ClosePosition(h.entry, h.entry, kExitAtMarket, 3, 1);
    }
  }
}

// A long order list (more exits than the drafting keeps at hand, with orders
// it passes over between them) drafts each of its exits, in list order, and a
// bar-count exit only once its bars have passed.
TEST(PlaceExitOrders, LongListDraftsEachDueExit) {
  GPGenome g = MakeGenome();
  std::vector<GPOrder> list = {Order(kEnterAtMarket), Order(kOrderUndefined)};
  GPOrder bars = Order(kExitAfterBars);
  bars.node1.param1 = 3;
  for (int i = 0; i < 20; ++i) list.push_back(i % 4 == 1 ? Order(kExitEndOfDay) : bars);
  bars.node1.param1 = 2;
  list.push_back(bars);
  list.push_back(Order(kExitAtTargetMoney, kSideLong, 5.0));
  g.LongOrders.RemoveAll();
  for (const GPOrder& o : list) g.LongOrders.Add(o);
  SimBench b(std::move(g), MakeRunMarkets({MakeMarket(FlatBars(4))}));
  struct Case {
    std::int32_t barsInTrade;
    bool atMarket;  // a bar-count exit queued
  };
  for (const Case& k : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
    b.ws.PendingOrders.front = 0;
    b.ws.PendingOrders.back = -1;
    b.Hold(kLong, 100.0, 1);
    b.State().barsInTrade = k.barsInTrade;
    b.State().stepPrice = 100.0;
    b.sim->PlaceExitOrders(3, 1, kLong);
    const std::vector<TradeOrder> q = Queued(b.ws);
    std::int32_t targets = 0, market = 0;
    for (const TradeOrder& o : q) {
      targets += o.orderType == kExitAtTargetMoney && o.price == 105.0 ? 1 : 0;
      market += o.orderType == kExitAfterBars && o.priceKind == kPriceMarket ? 1 : 0;
    }
    EXPECT_EQ(targets, 1) << k.barsInTrade;
    EXPECT_EQ(market > 0, k.atMarket) << k.barsInTrade;
    EXPECT_EQ(targets + market, static_cast<std::int32_t>(q.size())) << k.barsInTrade;
    b.sim->ClosePosition(100.0, 100.0, kExitAtMarket, 3, 1);
  }
}

// The long list's room for its drafted orders refused: the preparation
// says so (the run then fails as out of memory) rather than throwing, and
// the next preparation, given the room, drafts every exit.
TEST(PlaceExitOrders, LongListRefusedItsRoomFailsThePreparation) {
  GPGenome g = MakeGenome();
  g.LongOrders.RemoveAll();
  g.LongOrders.Add(Order(kEnterAtMarket));
  constexpr std::int32_t kExits = 20;
  for (std::int32_t i = 0; i < kExits; ++i) g.LongOrders.Add(Order(kExitAtTargetMoney, kSideLong, 5.0 + i));
  const std::int32_t listed = g.LongOrders.count;
  std::unique_ptr<SimBench> bench;
  {
    platform::ScopedAllocationRule refuse([listed](std::int64_t count, std::size_t bytes) {
      return count == listed && bytes == static_cast<std::size_t>(listed) * sizeof(const GPOrder*);
    });
    bench = std::make_unique<SimBench>(std::move(g), MakeRunMarkets({MakeMarket(FlatBars(4))}));
    EXPECT_FALSE(bench->sim->PrepareMarkets());
  }
  SimBench& b = *bench;
  ASSERT_TRUE(b.sim->PrepareMarkets());
  b.Hold(kLong, 100.0, 1);
  b.State().stepPrice = 100.0;
  b.sim->PlaceExitOrders(3, 1, kLong);
  EXPECT_EQ(Queued(b.ws).size(), static_cast<std::size_t>(kExits));
}

// Markets taking turns, each with its own point value, tick and costs: every
// entry's risk is its own market's and side's, and a new run starts afresh.
TEST(PlaceEntryOrders, MoneyStopRiskFollowsTheMarketAndSide) {
  for (const std::int32_t onEntryBar : {0, 1}) {
    GPGenome g = MakeGenome();
    g.CodeSettings.StopsOnEntryBar = onEntryBar;
    g.BuildSettings.StopsOnEntryBar = onEntryBar;
    g.LongOrders = Orders({Order(kEnterAtMarket), Order(kProtectiveStopMoney, kSideLong, 500.0)});
    g.ShortOrders = Orders({Order(kEnterAtMarket, kSideShort), Order(kProtectiveStopMoney, kSideShort, 300.0)});
    MarketData m0 = MakeMarket(FlatBars(2)), m1 = MakeMarket(FlatBars(2));
    m0.symbol.PointValue = 50.0;
    m0.symbol.TickSize = 0.25;
    m0.costs = 12.5;
    m1.symbol.PointValue = 30.0;  // 500 / 30 is 16.67 points: 17 on the half-point tick
    m1.symbol.TickSize = 0.5;
    m1.costs = 1.0;
    SimBench b(std::move(g), MakeRunMarkets({m0, m1}));
    struct Entry {
      std::int32_t market, side;
      double want;
    };
    const Entry entries[] = {{0, kLong, 10.0 * 50.0 + 12.5}, {1, kLong, 17.0 * 30.0 + 1.0},
                             {0, kShort, 6.0 * 50.0 + 12.5}, {1, kShort, 10.0 * 30.0 + 1.0},
                             {0, kLong, 10.0 * 50.0 + 12.5}, {1, kLong, 17.0 * 30.0 + 1.0},
                             {1, kShort, 10.0 * 30.0 + 1.0}, {0, kShort, 6.0 * 50.0 + 12.5}};
    const auto place = [&b](const Entry& e) {
      b.ws.PendingOrders.front = 0;
      b.ws.PendingOrders.back = -1;
      b.StartBar(e.market, 0);
      b.State(e.market).stepPrice = 100.0;
      b.sim->UpdateStopSizes(0);
      b.PlaceEntry(0, e.side);
      return b.ws.PendingOrders.Count() == 1 ? b.ws.PendingOrders.Front().unitRisk : -1.0;
    };
    for (const Entry& e : entries)
      EXPECT_DOUBLE_EQ(place(e), e.want) << onEntryBar << " " << e.market << " " << e.side;
    // The next run's stop on the same workspace.
    b.genome.LongOrders[1].amount = 250.0;
    ASSERT_TRUE(b.sim->PrepareMarkets());
    EXPECT_DOUBLE_EQ(place({0, kLong, 5.0 * 50.0 + 12.5}), 5.0 * 50.0 + 12.5) << onEntryBar;
    EXPECT_DOUBLE_EQ(place({1, kLong, 8.5 * 30.0 + 1.0}), 8.5 * 30.0 + 1.0) << onEntryBar;
  }
}

TEST(PlaceEntryOrders, WellFormedCheckDropsABuyStopBelowTheClose) {
  GPGenome g = MakeGenome();
  g.LongOrders = Orders({Order(kEnterOnStopMoney, kSideLong, -2.0)});
  SimBench b(std::move(g), MakeRunMarkets({MakeMarket(FlatBars(3))}));
  b.StartBar(0, 0);
  b.State().stepPrice = 100.0;
  b.PlaceEntry(0, kLong, 1);
  EXPECT_TRUE(b.ws.PendingOrders.IsEmpty());
  b.PlaceEntry(0, kLong);
  EXPECT_EQ(b.ws.PendingOrders.Count(), 1);
}

TEST(CloseAtSessionEnd, DailyBarsEndTheirSessionOnEveryBarButTheLast) {
  MarketData m = MakeMarket(FlatBars(3));
  m.symbol.SessionStart.SetTime(9, 30, 0);
  m.symbol.SessionEnd.SetTime(16, 0, 0);
  SimBench b(MakeGenome(), MakeRunMarkets({m}));
  b.Hold(kLong, 100.0, 0);
  for (std::int32_t bar = 0; bar < 3; ++bar) {
    b.StartBar(0, bar);
    b.State().barDate = DateTimeToYYYYMMDD(b.markets.GetMarket(0).dates[bar]);
    b.State().barTime = 0;
    EXPECT_EQ(b.sim->CloseAtSessionEnd(b.markets.GetMarket(0), bar, kLong, kExitEndOfDay, false), bar < 2 ? 1 : 0)
        << bar;
  }
}

// A session from 18:00 to 16:00 the next day ends at its 16:00 bar, or at a
// bar before 16:00 that the next session's first bar follows; never at a bar
// between its end and the next start, even where the next bar opens a session.
TEST(CloseAtSessionEnd, ASessionOverMidnightEndsAtItsEndTimeOrBeforeTheNextSession) {
  const struct {
    int day, hour, minute, ends;
  } bars[] = {{6, 14, 0, 0}, {6, 15, 45, 1}, {6, 18, 0, 0}, {6, 23, 0, 0},
              {7, 16, 0, 1}, {7, 17, 0, 0},  {7, 18, 30, 0}};
  MarketData m = MakeMarket(FlatBars(7));
  m.barType = kBarIntraday;
  for (int i = 0; i < 7; ++i) m.dates[i] = platform::DateTime(2020, 1, bars[i].day, bars[i].hour, bars[i].minute);
  m.startDate = m.dates[0];
  m.endDate = m.dates[6];
  m.symbol.SessionStart.SetTime(18, 0, 0);
  m.symbol.SessionEnd.SetTime(16, 0, 0);
  SimBench b(MakeGenome(), MakeRunMarkets({m}));
  b.Hold(kShort, 100.0, 0);
  for (std::int32_t bar = 0; bar < 7; ++bar) {
    b.StartBar(0, bar);
    b.State().barDate = DateTimeToYYYYMMDD(b.markets.GetMarket(0).dates[bar]);
    b.State().barTime = DateTimeToHHMM(b.markets.GetMarket(0).dates[bar]);
    EXPECT_EQ(b.sim->CloseAtSessionEnd(b.markets.GetMarket(0), bar, kShort, kExitEndOfDay, false), bars[bar].ends)
        << bar;
  }
}

// The quick tick remainder is fmod's, bit for bit: prices near and on tick
// multiples, large and tiny prices, ticks that binary fractions cannot hold.
TEST(TickRemainder, SameBitsAsFmod) {
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Powers of two at the ends of the range too: quotients that overflow, or
  // underflow below the smallest normal, and an infinite tick.
  const double ticks[] = {0.25, 0.01, 0.1, 1.0 / 32.0, 0.0001, 5.0, 0.3, 1e-9, 7.77, 0x1p-1000, 0x1p-1022, 0x1p1000,
                          std::numeric_limits<double>::infinity()};
  const double special[] = {0.0, -0.0, -3.3, 1e300, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                            0x1p52, 0x1p53 - 1.0, -std::numeric_limits<double>::infinity()};
  auto same = [](double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
  };
  for (const double tick : ticks) {
    for (const double x : special) ASSERT_TRUE(same(TickRemainder(x, tick), std::fmod(x, tick))) << x << " " << tick;
    // Quotients rounded up to a whole number at the ends of the quick path's
    // range: just below the tick, and near the largest quotient it takes.
    for (const double x : {std::nextafter(tick, 0.0), std::nextafter(0x1p52 * tick, 0.0),
                           std::nextafter((0x1p52 - 1.0) * tick, 0.0), (0x1p52 - 1.0) * tick})
      ASSERT_TRUE(same(TickRemainder(x, tick), std::fmod(x, tick))) << x << " " << tick;
    for (std::int32_t i = 0; i < 20000; ++i) {
      const double k = std::floor(unit(rng) * 1e6);
      // A multiple of the tick, one nudged a few units in the last place, and any price.
      const double onTick = k * tick;
      const double nudged = std::nextafter(std::nextafter(onTick, 0.0), 0.0);
      const double any = unit(rng) * std::pow(10.0, std::floor(unit(rng) * 12.0) - 4.0);
      for (const double x : {onTick, nudged, std::nextafter(onTick, 1e308), any})
        ASSERT_TRUE(same(TickRemainder(x, tick), std::fmod(x, tick))) << x << " " << tick;
    }
  }
}

// A market's terms mark its tick a power of two only where it is a positive,
// normal one; the roundings through the terms give the bits the roundings by
// the tick give, up and down, for every tick, marked or not.
TEST(TickRemainder, TermsRoundAsTheTick) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double tick;
    bool powerOfTwo;
  } ticks[] = {{0.25, true},      {1.0 / 32.0, true},  {1.0, true},       {0x1p-1000, true},
               {0x1p-1022, true}, {0x1p1000, true},    {0.01, false},     {0.1, false},
               {0.3, false},      {7.77, false},       {0.0, false},      {-0.0, false},
               {-0.25, false},    {kInf, false},       {-kInf, false},    {std::numeric_limits<double>::quiet_NaN(), false},
               {std::numeric_limits<double>::denorm_min(), false}};
  const double special[] = {0.0, -0.0, -3.3, -0.25, 1e300, kInf, -kInf, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::max(), 0x1p52, 0x1p52 - 1.0, 0x1p53 - 1.0};
  auto same = [](double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
  };
  std::mt19937_64 rng(29);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const auto& c : ticks) {
    ASSERT_EQ(TickIsPowerOfTwo(c.tick), c.powerOfTwo) << c.tick;
    for (const std::int32_t marked : {0, 1}) {
      // Marked only where the tick is one: a record is never marked wrongly.
      if (marked != 0 && !c.powerOfTwo) continue;
      MarketTerms t;
      t.tickSize = c.tick;
      t.tickPowerOfTwo = marked;
      auto check = [&](double x) {
        ASSERT_TRUE(same(RoundPriceUpToTick(x, t), RoundPriceUpToTick(x, c.tick))) << x << " " << c.tick;
        ASSERT_TRUE(same(RoundPriceDownToTick(x, t), RoundPriceDownToTick(x, c.tick))) << x << " " << c.tick;
      };
      for (const double x : special) check(x);
      for (std::int32_t i = 0; i < 5000; ++i) {
        const double k = std::floor(unit(rng) * 1e6);
        const double step = std::isfinite(c.tick) && c.tick != 0.0 ? c.tick : 0.25;
        // On a tick multiple, nudged either way, and any price of either sign.
        const double onTick = k * step;
        const double any = unit(rng) * std::pow(10.0, std::floor(unit(rng) * 12.0) - 4.0);
        for (const double x : {onTick, std::nextafter(onTick, 0.0), std::nextafter(onTick, 1e308), any, -any}) check(x);
      }
    }
  }
}

// Prices read from decimal text lie a hair off the tick grid in binary (3.11
// is below 311 cents, 3.12 above 312): a price on the grid stays where it is,
// up or down, and any other moves to the grid point beyond it.
TEST(RoundPriceToTick, PricesOnTheGridStayAndOthersMoveToTheNextPoint) {
  const struct {
    double x, tick, up, down;
  } cases[] = {
      {3.11, 0.01, 3.11, 3.11},          {3.12, 0.01, 3.12, 3.12},           {3.115, 0.01, 3.12, 3.11},
      {1420.07, 0.01, 1420.07, 1420.07}, {-3.11, 0.01, -3.11, -3.11},        {100.1 - 10.0, 0.25, 90.25, 90.0},
      {90.0 + 1e-13, 0.25, 90.0 + 1e-13, 90.0 + 1e-13}, {4123.25, 0.25, 4123.25, 4123.25},
      {105.09375, 1.0 / 32, 105.09375, 105.09375},      {105.1, 1.0 / 32, 105.125, 105.09375},
      {7.77, 0.0, 7.77, 7.77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " on a tick of " << c.tick);
    MarketTerms t;
    t.tickSize = c.tick;
    t.tickPowerOfTwo = TickIsPowerOfTwo(c.tick) ? 1 : 0;
    EXPECT_NEAR(RoundPriceUpToTick(c.x, c.tick), c.up, 1e-12);
    EXPECT_NEAR(RoundPriceDownToTick(c.x, c.tick), c.down, 1e-12);
    EXPECT_NEAR(RoundPriceUpToTick(c.x, t), c.up, 1e-12);
    EXPECT_NEAR(RoundPriceDownToTick(c.x, t), c.down, 1e-12);
  }
}

// A stop or limit entry at a price the data shows is placed at that price:
// a buy stop and a sell limit round up, and must not move a cent up.
TEST(PlaceEntryOrders, AnEntryOnTheTickGridIsPlacedAtItsPrice) {
  const struct {
    GPOrderType type;
    std::int32_t side;
    double price, tick;
  } cases[] = {{kEnterOnStopPrice, kLong, 3.12, 0.01},     {kEnterAtLimitPrice, kShort, 3.12, 0.01},
               {kEnterOnStopPrice, kShort, 3.11, 0.01},    {kEnterAtLimitPrice, kLong, 3.11, 0.01},
               {kEnterOnStopPrice, kLong, 4123.25, 0.25},  {kEnterAtLimitPrice, kShort, 105.09375, 1.0 / 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", side " << c.side << ", " << c.price);
    GPGenome g = MakeGenome();
    GPOrder entry = Order(c.type, c.side);
    entry.priceSeries.SetSize(1);
    FitCount(entry.priceSeries[0], 2);
    entry.priceSeries[0][0] = entry.priceSeries[0][1] = c.price;
    (c.side == kLong ? g.LongOrders : g.ShortOrders) = Orders({entry});
    MarketData m = MakeMarket(std::vector<Bar>(2, Bar{c.price, c.price + 3 * c.tick, c.price - 3 * c.tick, c.price}));
    m.symbol.TickSize = c.tick;
    SimBench b(std::move(g), MakeRunMarkets({m}));
    b.StartBar(0, 0);
    b.State().stepPrice = c.price + (c.type == kEnterOnStopPrice ? -1.0 : 1.0) * (c.side == kLong ? 2 : -2) * c.tick;
    b.PlaceEntry(0, c.side);
    const std::vector<TradeOrder> q = Queued(b.ws);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].price, c.price);
  }
}

}  // namespace
