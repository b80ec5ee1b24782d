#pragma once
// Markets with bars, genomes with orders and a ready simulation for the
// evaluation tests.

#include <array>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/UtilitiesDateTime.h"
#include "data/GPMarkets.h"
#include "eval/EvaluateGenome.h"
#include "eval/MarketBarMerge.h"
#include "eval/TradeSimulation.h"
#include "genome/GPGenome.h"
#include "genome/MutationRates.h"
#include "platform/Event.h"
#include "results/BuildRetErr.h"
#include "testsupport/MarketsFixture.h"

namespace eval_test {

using Bar = std::array<double, 4>;  // open, high, low, close

// A used primary market with one bar a day from `first` (or every `step` days).
inline MarketData MakeMarket(const std::vector<Bar>& bars, platform::DateTime first = platform::DateTime(2020, 1, 1),
                             double step = 1.0) {
  MarketData m;
  m.used = 1;
  m.barType = kBarDaily;
  m.symbol.Symbol = L"ES";
  m.symbol.PointValue = 1.0;
  m.symbol.TickSize = 0.0;
  for (const Bar& b : bars) {
    m.dates.Add(platform::DateTime(first.Value() + step * m.barCount));
    m.open.Add(b[0]);
    m.high.Add(b[1]);
    m.low.Add(b[2]);
    m.close.Add(b[3]);
    m.volume.Add(1000.0);
    ++m.barCount;
  }
  if (m.barCount > 0) {
    m.startDate = m.dates[0];
    m.endDate = m.dates[m.barCount - 1];
  }
  return m;
}

// `n` flat bars around 100.
inline std::vector<Bar> FlatBars(int n) { return std::vector<Bar>(static_cast<std::size_t>(n), Bar{100, 101, 99, 100}); }

inline GPMarkets MakeRunMarkets(std::initializer_list<MarketData> list) {
  GPMarkets markets = test_support::MarketSet(list);
  bool any = false;
  for (const MarketData& m : list) {
    if (m.barCount == 0) continue;
    if (!any || m.startDate < markets.startDate) markets.startDate = m.startDate;
    if (!any || m.endDate > markets.endDate) markets.endDate = m.endDate;
    any = true;
  }
  return markets;
}

inline GPOrder Order(GPOrderType type, std::int32_t side = kSideLong, double amount = 0.0) {
  GPOrder o(side);
  o.type = type;
  o.amount = amount;
  return o;
}

inline GPArray<GPOrder> Orders(std::initializer_list<GPOrder> list) {
  GPArray<GPOrder> orders;
  for (const GPOrder& o : list) orders.Add(o);
  return orders;
}

// A genome trading both sides with no stops on the entry bar.
inline GPGenome MakeGenome() {
  GPGenome g;
  g.LongOrders = Orders({Order(kEnterAtMarket)});
  g.ShortOrders = Orders({Order(kEnterAtMarket, kSideShort)});
  g.BuildSettings.MarketSides = 2;
  g.CodeSettings.MarketSides = 2;
  g.BuildSettings.StopsOnEntryBar = 0;
  g.CodeSettings.StopsOnEntryBar = 0;
  return g;
}

// The pending orders in queue order.
inline std::vector<TradeOrder> Queued(const EvalWorkspace& ws) {
  std::vector<TradeOrder> out;
  for (std::int32_t i = ws.PendingOrders.front; i <= ws.PendingOrders.back; ++i) out.push_back(ws.PendingOrders.items[i]);
  return out;
}

// A genome, markets, a workspace and the simulation over them, prepared.
struct SimBench {
  GPGenome genome;
  GPMarkets markets;
  EvalWorkspace ws;
  platform::Event cancel{true};
  BuildRetErr error;
  RunContext run;
  std::int32_t success = 1;
  std::unique_ptr<TradeSimulation> sim;

  SimBench(GPGenome g, GPMarkets m) : genome(std::move(g)), markets(std::move(m)) {
    run.cancelEvent = &cancel;
    run.error = &error;
    sim = std::make_unique<TradeSimulation>(genome, ws, markets, run);
    sim->PrepareMarkets();
  }
  CalcData& State(std::int32_t market = 0) { return ws.MarketStates[market]; }
  const GPArray<TradeData>& Trades() { return genome.Results.metrics[ResultAllSegs].trades; }

  // Starts bar `bar` of a market: its path, date and the previous bar's close.
  void StartBar(std::int32_t market, std::int32_t bar) {
    ws.CurMarket = market;
    const MarketData& m = markets.GetMarket(market);
    CalcData& c = State(market);
    m.GetIntrabarPath(bar, c.barPath.data());
    c.barDateTime = m.dates[bar];
  }
  // Places one side's entry at the close of `bar` of the current market.
  void PlaceEntry(std::int32_t bar, std::int32_t side, std::int32_t checkStop = 0, std::int32_t checkLimit = 0) {
    const std::int32_t stops[2] = {checkStop, checkStop}, limits[2] = {checkLimit, checkLimit};
    sim->PlaceEntryOrders(bar, side == kLong, side == kShort, stops, limits);
  }
  // Processes the pending orders at one step of the current bar.
  void Step(std::int32_t market, std::int32_t bar, std::int32_t step) {
    ws.CurMarket = market;
    CalcData& c = State(market);
    c.prevStepPrice = c.stepPrice;
    c.stepStartPosition = c.position;
    c.stepPrice = c.barPath[static_cast<std::size_t>(step)];
    sim->ProcessOrders(markets.GetMarket(market), step, bar, &success);
  }
  // The four steps of a bar, then (optionally) the exits of an open position at its close.
  void WalkBar(std::int32_t market, std::int32_t bar, bool placeExits = true) {
    StartBar(market, bar);
    for (std::int32_t s = 0; s < 4; ++s) Step(market, bar, s);
    CalcData& c = State(market);
    if (placeExits && c.position != kFlat) {
      sim->UpdateStopSizes(bar);
      sim->PlaceExitOrders(3, bar, c.position);
    }
    ++c.barsInTrade;
  }
  // Queues an order of the current market for bar `bar`.
  TradeOrder Pending(std::int32_t action, std::int32_t kind, double price, std::int32_t bar,
                     std::int32_t category = kCategoryEntry, std::int32_t market = 0, std::int32_t type = 1) {
    TradeOrder o;
    o.action = action;
    o.priceKind = kind;
    o.price = price;
    o.category = category;
    o.orderType = type;
    o.signalBar = bar - 1;
    o.fillBar = bar;
    o.signalStep = 3;
    o.marketIndex = market;
    ws.PendingOrders.Push(o);
    return o;
  }
  // Opens a position on the current market as an earlier fill would have.
  void Hold(std::int32_t side, double price, std::int32_t bar, std::int32_t market = 0) {
    ws.CurMarket = market;
    sim->OpenPosition(side, price, price, 0.0, 0, 0, bar, &success);
    State(market).barsInTrade = 1;
  }
};

// Every value a run leaves, in one list: the result and error, every metric
// of every set, the trades, the equity points, the end positions and the
// orders for the next bar.
inline std::vector<double> Outcome(const GPGenome& g, std::int32_t result, const BuildRetErr& error) {
  std::vector<double> v{static_cast<double>(result), static_cast<double>(error.code)};
  for (const CMetric& m : g.Results.metrics) {
    v.insert(v.end(), m.values.begin(), m.values.end());
    v.push_back(m.trades.count);
    for (const TradeData& t : m.trades)
      v.insert(v.end(), {t.netProfit, t.costs, t.risk, t.entryPrice, t.exitPrice, t.stopPrice, t.entrySignalPrice,
                         t.exitSignalPrice, t.quantity, t.adverseExcursion, t.favourableExcursion,
                         t.entryDate.Value(), t.exitDate.Value(), static_cast<double>(t.direction),
                         static_cast<double>(t.entryOrderType), static_cast<double>(t.exitOrderType),
                         static_cast<double>(t.entryBar), static_cast<double>(t.exitBar),
                         static_cast<double>(t.entryPathStep), static_cast<double>(t.exitPathStep),
                         static_cast<double>(t.isOpen), static_cast<double>(t.marketIndex)});
    v.push_back(m.equityPoints.count);
    for (const DateValue& p : m.equityPoints) v.insert(v.end(), {p.value, p.date.Value()});
  }
  for (const TradePosInfo& p : g.EndPositions)
    v.insert(v.end(), {static_cast<double>(p.position), p.entryPrice, p.quantity, p.date.Value(),
                       static_cast<double>(p.market)});
  v.push_back(g.NextBarOrders.count);
  for (const TradeOrder& o : g.NextBarOrders)
    v.insert(v.end(), {static_cast<double>(o.action), static_cast<double>(o.priceKind),
                       static_cast<double>(o.orderType), static_cast<double>(o.category),
                       static_cast<double>(o.signalBar), static_cast<double>(o.fillBar),
                       static_cast<double>(o.signalStep), static_cast<double>(o.marketIndex),
                       static_cast<double>(o.openOnly), static_cast<double>(o.triggeredUnfilled), o.quantity, o.price,
                       o.unitRisk});
  return v;
}

// A genome with no rules yet, to be made random under settings `s` with trees
// `depth` deep.
inline GPGenome FreshGenome(const GPSettings& s, std::int32_t depth) {
  GPGenome g;
  g.BuildSettings = s;
  g.BuildSettings.TreeDepth = depth;
  g.CodeSettings = g.BuildSettings;
  InitMutationRates(g.MutationRates);
  return g;
}

// Markets merged into one walk, a workspace and a run whose cancel event,
// continue flag and error record are the bench's own.
struct RunBench {
  GPMarkets markets;
  GPArrayF<SortedBars> bars;
  EvalWorkspace ws;
  platform::Event cancel{true};
  std::atomic<std::int32_t> continueFlag{1};
  BuildRetErr error;
  RunContext run;

  explicit RunBench(GPMarkets runMarkets) : markets(std::move(runMarkets)) {
    SortMarketBars(bars, markets);
    run.cancelEvent = &cancel;
    run.continueFlag = &continueFlag;
    run.error = &error;
  }
  std::int32_t Evaluate(GPGenome& g, GPGenome* reference = nullptr) {
    return ::Evaluate(g, reference, markets, nullptr, bars, 1, ws, run);
  }
};

}  // namespace eval_test
