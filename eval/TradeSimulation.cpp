#include "eval/TradeSimulation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#include "core/UtilitiesDateTime.h"
#include "data/GPMarkets.h"
#include "eval/HeldBars.h"
#include "genome/GPGenome.h"

namespace {

// Whether the market's bars are bracketed (BarsBracketed), found again where
// its price series, their count or the first and last bars' prices changed.
void UpdateBracketedBars(const MarketData& m, BracketedBars& known) {
  const GPArrayF<double>* series[4] = {&m.open, &m.high, &m.low, &m.close};
  std::int32_t bars = m.barCount;
  for (const GPArrayF<double>* s : series) bars = std::min(bars, s->count);
  bars = std::max(bars, 0);
  bool same = known.bars == bars;
  std::array<std::uint64_t, 8> ends{};
  for (std::size_t k = 0; k < 4; ++k) {
    const GPArrayF<double>& s = *series[k];
    same = same && known.keys[k] == s.items;
    ends[2 * k] = bars > 0 ? std::bit_cast<std::uint64_t>(s.items[0]) : 0;
    ends[2 * k + 1] = bars > 0 ? std::bit_cast<std::uint64_t>(s.items[bars - 1]) : 0;
  }
  if (same && known.ends == ends) return;
  known.all = BarsBracketed(m, bars);
  for (std::size_t k = 0; k < 4; ++k) known.keys[k] = series[k]->items;
  known.bars = bars;
  known.ends = ends;
}

}  // namespace

bool UpdateClocks(EvalWorkspace& ws, const GPMarkets& markets) {
  const std::int32_t n = markets.GetNumMarkets();
  if (ws.Clocks.count < n) ws.Clocks.SetSize(n);
  if (ws.Brackets.count < n) ws.Brackets.SetSize(n);
  if (ws.ClockDays.count < n) ws.ClockDays.SetSize(n);
  if (ws.Clocks.count < n || ws.Brackets.count < n || ws.ClockDays.count < n) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    const MarketData& m = markets.GetMarket(i);
    MarketClock& clock = ws.Clocks[i];
    UpdateBracketedBars(m, ws.Brackets[i]);
    const std::int32_t bars = std::min(m.barCount, m.dates.count);
    const double first = bars > 0 ? m.dates[0].Value() : 0.0, last = bars > 0 ? m.dates[bars - 1].Value() : 0.0;
    // The days too where the dates are in order: a refused copy of their
    // list (as the lists grow for more markets) leaves it empty.
    GPArrayF<double>& days = ws.ClockDays[i];
    if (clock.key == m.dates.items && clock.bars == bars && clock.firstDay == first && clock.lastDay == last &&
        (!clock.datesInOrder || days.count == bars))
      continue;
    if (!FitCount(clock.date, bars) || !FitCount(clock.time, bars)) return false;
    for (std::int32_t b = 0; b < bars; ++b) DateTimeToYYYYMMDDAndHHMM(m.dates.items[b], clock.date[b], clock.time[b]);
    clock.datesInOrder = true;
    for (std::int32_t b = 0; b < bars && clock.datesInOrder; ++b)
      clock.datesInOrder = m.dates.items[b].GetStatus() == platform::DateTime::Valid &&
                           (b == 0 || m.dates.items[b].Value() >= m.dates.items[b - 1].Value());
    // Without room for the days the dates count as not in order: their
    // readers then take the dates themselves.
    if (clock.datesInOrder && !FitCount(days, bars)) clock.datesInOrder = false;
    if (clock.datesInOrder)
      for (std::int32_t b = 0; b < bars; ++b) days.items[b] = m.dates.items[b].Value();
    clock.key = m.dates.items;
    clock.bars = bars;
    clock.firstDay = first;
    clock.lastDay = last;
  }
  return true;
}

void ForgetBrackets(EvalWorkspace& ws) {
  for (std::int32_t i = 0; i < ws.Brackets.count; ++i) ws.Brackets[i] = BracketedBars{};
  ws.Prints.Forget();
}

void ForgetMarkets(EvalWorkspace& ws) {
  for (std::int32_t i = 0; i < ws.Clocks.count; ++i) ws.Clocks[i].key = nullptr;
  ws.DayStartsMadeFrom.Forget();
  ForgetBrackets(ws);
}

TradeSimulation::TradeSimulation(GPGenome& genome, EvalWorkspace& workspace, const GPMarkets& markets,
                                 const RunContext& run)
    : g_(genome), ws_(workspace), markets_(markets), run_(run) {}

const GPSettings& TradeSimulation::EvalSettings() const { return g_.CodeSettings; }

bool TradeSimulation::PrepareMarkets() {
  const std::int32_t n = markets_.GetNumMarkets();
  if (!FitCount(ws_.MarketStates, n) || !FitCount(ws_.OpenTrade, n) || !FitCount(ws_.Terms, n) ||
      !FitCount(ws_.InvalidFlags, n))
    return false;
  const GPSettings& b = EvalSettings();
  for (std::int32_t i = 0; i < n; ++i) {
    ws_.MarketStates.items[i] = CalcData{};
    ws_.OpenTrade.items[i] = -1;
    ws_.InvalidFlags.items[i] = 0;
    const MarketData& m = markets_.GetMarket(i);
    MarketTerms& t = ws_.Terms.items[i];
    t.pointValue = m.symbol.PointValue;
    t.tickSize = m.symbol.TickSize;
    t.spread = m.symbol.BidAskSpread > 0.0 ? m.symbol.BidAskSpread : m.symbol.TickSize;
    t.commission = m.costs;
    t.costType = m.symbol.CostType;
    t.tickPowerOfTwo = TickIsPowerOfTwo(t.tickSize) ? 1 : 0;
    t.priceBand = m.symbol.PriceBandSize;
    t.useBidAsk = b.UseBidAsk;
    t.limitMustExceed = b.FillBeyondLimit;
    t.limitNoBetter = b.FillNoBetter;
    t.sessionStart = DateTimeToHHMM(m.symbol.SessionStart);
    t.sessionEnd = DateTimeToHHMM(m.symbol.SessionEnd);
    t.barType = m.barType;
    // Looked up only when the market's symbol differs from the last run's.
    if (t.symbol != m.symbol.Symbol) t.symbol = SymbolName(m.symbol.Symbol);
  }
  return PrepareQueue(n > 1, true);
}

bool TradeSimulation::PrepareQueue(bool several, bool fresh) {
  const std::int32_t n = markets_.GetNumMarkets();
  // Room for a few orders per market and for the regrouping to move orders
  // ahead of the front without moving the rest; kept from run to run. Held
  // exits placed ahead at every close take the front down a block a bar:
  // the more room, the fewer times the orders close up toward the back.
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  q.front = 0;
  q.back = -1;
  const std::int32_t room = 256 + 16 * n;
  if (q.capacity < room) q.SetSize(room);
  if (q.capacity < room) return false;
  q.growBy = std::max(q.growBy, room / 2);
  levels_.fill(OrderLevels{});
  levelsFront_ = q.front;
  levelsBack_ = q.back;
  queuedBar_.fill(std::numeric_limits<std::int32_t>::min());
  closedBar_.fill(-1);
  for (auto& sides : targets_) sides.fill(TargetMemo{});
  if (fresh) ws_.BarPositions.count = 0;
  ws_.TradeClosed = 0;
  ws_.CurMarket = -1;
  stopIndex_[0] = g_.FindStopOrder(kLong);
  stopIndex_[1] = g_.FindStopOrder(kShort);
  // The order lists keep their blocks during the run.
  stops_[0] = stopIndex_[0] > 0 ? &g_.LongOrders[stopIndex_[0]] : nullptr;
  stops_[1] = stopIndex_[1] > 0 ? &g_.ShortOrders[stopIndex_[1]] : nullptr;
  usesProtectiveStop_ = g_.UsesProtectiveStop();
  const std::int32_t most = 3 + std::max(g_.LongOrders.count, g_.ShortOrders.count);
  closeRoom_ = most > kBatchRoom ? std::numeric_limits<std::int32_t>::max() : most;
  severalMarkets_ = several;
  entryExitsKeepable_ = ws_.PassHeldBars && ws_.RenewExitsInPlace && !severalMarkets_;
  fillLoneEntries_ = ws_.FillLoneEntries && ws_.PassQuietBars;
  if (!FindSteadySides()) return false;
  steady_.fill(SteadyExits{});
  if (!fresh) return true;  // the counts go on from the run's earlier walks
  ws_.ExitsRenewed = 0;
  ws_.ExitsKept = 0;
  ws_.ExitsPlacedDirectly = 0;
  ws_.LoneEntriesFilled = 0;
  ws_.HeldExitsTried = 0;
  ws_.EntriesRenewed = 0;
  return true;
}
