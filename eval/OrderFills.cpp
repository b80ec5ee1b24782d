// The pending orders of the current market tried along the four steps of its
// bar, and the positions their fills open, close and reverse.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/GPMarkets.h"
#include "data/RealTolerance.h"
#include "eval/OrderReach.h"
#include "eval/PositionClose.h"
#include "eval/TradeSimulation.h"
#include "genome/GPGenome.h"

bool TradeSimulation::Cancelled(std::int32_t* success) {
  const bool stop = (run_.cancelEvent != nullptr && run_.cancelEvent->IsSet()) || *success == 0;
  if (stop && run_.cancelEvent != nullptr) run_.cancelEvent->Set();
  return stop;
}

namespace {

// A trade's fields before its entry is noted.
const TradeData kNewTrade{};

// Whether an order of `action` closes a held `position`.
bool Closes(std::int32_t action, std::int32_t position) {
  return (action == kSell && position == kLong) || (action == kBuy && position == kShort);
}

}  // namespace

bool TradeSimulation::ClosesPosition(std::int32_t action) const {
  return Closes(action, ws_.MarketStates.items[ws_.CurMarket].position);
}

namespace {

// One pass over the pending queue, done where the orders lie instead of taking
// each from the front and putting it back at the end. The queue's block holds,
// from its front: the orders this pass kept so far, the slots of those it took
// out, the orders not tried yet, and the orders kept before the queue was last
// put in order. In queue order they come: not tried, kept before, kept.
class QueuePass {
 public:
  explicit QueuePass(GPQueueF<TradeOrder>& q) : q_(q), write_(q.front), read_(q.front) {}

  bool Done() const { return read_ > q_.back - keptBefore_; }
  TradeOrder& Next() { return q_.items[read_]; }
  void Keep() {
    if (write_ != read_) q_.items[write_] = q_.items[read_];
    ++write_;
    ++read_;
    moved_ = true;
  }
  void Drop() {
    ++read_;
    moved_ = true;
  }

  // Puts the queue in its order again, as the pass so far leaves it; the orders
  // not tried yet stay at the front for the rest of the pass.
  void Settle() {
    if (!moved_) return;  // in order already, and maybe changed since by a new order
    moved_ = false;
    if (keptBefore_ == 0 && read_ > q_.back) {  // the usual end of a pass: the kept orders are the queue
      q_.back = write_ - 1;
      if (q_.back < q_.front) q_.front = 0, q_.back = -1;
      write_ = read_ = q_.front;
      return;
    }
    Rearrange();
  }

 private:
  GPQueueF<TradeOrder>& q_;
  std::int32_t write_, read_;
  std::int32_t keptBefore_ = 0;
  bool moved_ = false;

  [[gnu::noinline]] void Rearrange() {
    TradeOrder* items = q_.items;
    const std::int32_t kept = write_ - q_.front;
    const std::int32_t rest = q_.back - read_ + 1;  // not tried, and kept before
    const std::int32_t untried = rest - keptBefore_;
    if (write_ != read_) std::copy(items + read_, items + q_.back + 1, items + write_);
    q_.back = write_ + rest - 1;
    if (kept > 0 && rest > 0) std::rotate(items + q_.front, items + write_, items + q_.back + 1);
    if (q_.back < q_.front) q_.front = 0, q_.back = -1;
    write_ = read_ = q_.front;
    keptBefore_ = q_.Count() - untried;
  }
};

}  // namespace

inline double TradeSimulation::StopFillPrice(const TradeOrder& order, const MarketData& market, std::int32_t step,
                                             std::int32_t bar, const CalcData& c, const MarketTerms& t) {
  double p = c.stepPrice;
  if (order.action == kBuy) {
    if (t.useBidAsk != 0) p += t.spread;
    const double low = c.position == kShort && c.barsInTrade == 0 ? c.shortEntryPrice : market.low.items[bar];
    return step == 0 ? p : std::max(order.price, low);
  }
  const double high = c.position == kLong && c.barsInTrade == 0 ? c.longEntryPrice : market.high.items[bar];
  return step == 0 ? p : std::min(order.price, high);
}

inline double TradeSimulation::LimitFillPrice(const TradeOrder& order, const MarketData& market, std::int32_t step,
                                              std::int32_t bar, const CalcData& c, const MarketTerms& t) {
  double p = c.stepPrice;
  if (order.action == kBuy) {
    if (t.useBidAsk != 0) p += t.spread;
    if (step == 0) return t.limitNoBetter != 0 ? std::min(order.price, market.high.items[bar]) : p;
    return std::min(order.price, c.stepStartPosition == kLong ? c.lastExitPrice : market.high.items[bar]);
  }
  if (step == 0) return t.limitNoBetter != 0 ? std::max(order.price, market.low.items[bar]) : p;
  return std::max(order.price, c.stepStartPosition == kShort ? c.lastExitPrice : market.low.items[bar]);
}

void TradeSimulation::ProcessQueuedOrders(const MarketData& market, std::int32_t step, std::int32_t bar,
                                          std::int32_t* success) {
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  // Most fills are a lone market's entry at market, at the open: asked
  // here, so that the fill is the call's last step.
  if (step == 0 && q.front == q.back && LoneEntryFills(q.items[q.front], bar, success))
    return FillLoneEntry(market, bar, success);
  if (*success != 0 && !q.IsEmpty()) {
    // Most steps reach none of the market's orders: a pass would only drop
    // the expired ones and keep the rest in their order.
    const std::int32_t work = StepWork(step, bar);
    if (work != kStepTry) {  // kStepFilled: nothing left to do
      if (work == kStepHeldExits) return TryHeldExits(market, step, bar, success);
      // The cancel is looked at only where it stops a drop: the walk's own
      // look after the step finds it all the same.
      if (work == kStepExpired && !Cancelled(success)) DropExpired(bar);
      return;
    }
  }
  TryOrders(market, step, bar, success);
}

void TradeSimulation::TryHeldExits(const MarketData& market, std::int32_t step, std::int32_t bar,
                                   std::int32_t* success) {
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const std::int32_t at = ws_.CurMarket;
  CalcData& c = Cur();
  const std::int32_t n = q.Count();
  // No protective stop of an entry at this step is to be placed among them.
  bool exits =
      n <= 2 && c.position != kFlat && !(usesProtectiveStop_ != 0 && c.entryBar == bar && c.entryStep == step);
  TradeOrder* items = q.items + q.front;
  const MarketTerms& t = Terms();
  const double price = c.stepPrice;
  // One look at each: whether it is one of the run's exits, and whether the
  // step reaches it. Their prices and the step's stay as they are.
  auto look = [&](const TradeOrder& x, bool& reached) __attribute__((always_inline)) {
    if (x.marketIndex != at || x.category != kCategoryExit || x.fillBar < bar) return false;
    if (x.priceKind == kPriceStop) {
      reached = StopReached(x, price, t);
      return true;
    }
    if (x.priceKind == kPriceLimit) {
      reached = LimitReached(x, price, t);
      return true;
    }
    return false;
  };
  bool reach[2] = {false, false};
  if (exits && n > 0) exits = look(items[0], reach[0]) && (n == 1 || look(items[1], reach[1]));
  if (!exits) {
    // The queue is not as the run of held bars left it: the general look.
    const std::int32_t work = GatherLevels<false>(nullptr, step, bar);
    if (work == kStepTry) return TryOrders(market, step, bar, success);
    if (work == kStepExpired && !Cancelled(success)) DropExpired(bar);
    return;
  }
  // A step that reaches none of them changes nothing, as the look at the
  // queue finds.
  if (!reach[0] && !reach[1]) return;
  // As the pass: a look at the cancel before each order, and the orders
  // kept closed up toward the front. Whether a reached one filled: filled as
  // FillStopOrder and FillLimitOrder fill an exit past their own look.
  auto fills = [&](TradeOrder& o) __attribute__((always_inline)) {
    const bool stop = o.priceKind == kPriceStop;
    const double fill = stop ? StopFillPrice(o, market, step, bar, c, t) : LimitFillPrice(o, market, step, bar, c, t);
    if (Closes(o.action, c.position)) {  // the market's record at hand
      CloseOpenTrade(o.price, fill, o.orderType, step, bar, c);
      return true;
    }
    if (stop) o.triggeredUnfilled = 1;
    return false;
  };
  // An exit that a fill of the other leaves behind, the position closed, is
  // dead where it expires with the bar: no entry is queued (entries placed at
  // this close fill from the next bar on), and an exit fills only a held
  // position. It is dropped here rather than by the next bar, which then
  // finds the market with nothing queued.
  auto dead = [&](const TradeOrder& x) __attribute__((always_inline)) {
    return c.position == kFlat && x.fillBar == bar;
  };
  // The pass's two turns (n is 1 or 2), written out.
  std::int32_t kept = n;  // cancelled before the first: nothing moved
  if (!Cancelled(success)) {
    kept = (reach[0] && fills(items[0])) || *success == 0 ? 0 : 1;
    if (n == 2) {
      if (Cancelled(success)) {
        // Cancelled before the second: the pass leaves it untried at the
        // front, ahead of the first where that was kept.
        if (kept == 0)
          items[0] = items[1];
        else
          std::swap(items[0], items[1]);
        ++kept;
      } else if (!(reach[1] && fills(items[1])) && *success != 0) {
        if (kept == 1) {
          ++kept;
        } else if (!dead(items[1])) {
          items[0] = items[1];
          kept = 1;
        }
      } else if (kept == 1 && dead(items[0])) {
        kept = 0;
      }
    }
  }
  q.back = q.front + kept - 1;
  if (kept == 0) q.front = 0, q.back = -1;
  OrdersChanged(at);
  ++ws_.HeldExitsTried;
}

[[gnu::always_inline]] inline void TradeSimulation::EnterPosition(std::int32_t side, double orderPrice,
                                                                 double fillPrice, double unitRisk,
                                                                 std::int32_t orderType, std::int32_t step,
                                                                 std::int32_t bar, std::int32_t* success) {
  CalcData& c = Cur();
  c.position = side;
  c.entryOrderType = orderType;
  if (side == kLong) {
    c.longEntrySignalPrice = orderPrice;
    c.longEntryPrice = fillPrice;
    c.longTrailActive = 0;
    c.longTrailLevel = 0.0;
    c.longStopPrice = 0.0;
  } else {
    c.shortEntrySignalPrice = orderPrice;
    c.shortEntryPrice = fillPrice;
    c.shortTrailActive = 0;
    c.shortTrailLevel = DBL_MAX;
    c.shortStopPrice = DBL_MAX;
  }
  c.entryDate = c.barDateTime;
  c.entryBar = bar;
  c.entryStep = step;
  c.barsInTrade = 0;
  c.entryStopPrice = 0.0;
  ++c.entriesToday;

  // The trade is written where the list keeps it, over a copy of a new
  // trade's fields, rather than made and then copied in.
  GPArray<TradeData>& trades = g_.Results.metrics[ResultAllSegs].trades;
  if (trades.count < trades.capacity) [[likely]] {
    trades.items[trades.count++] = kNewTrade;
  } else {
    // The genome's own block is full: the run goes on in the workspace's.
    const bool lent = tradeLoan_ == nullptr || tradeLoan_->Lend();
    const std::int32_t before = trades.count;
    if (lent) trades.Add(kNewTrade);
    if (trades.count == before) {
      *success = 0;
      if (run_.cancelEvent != nullptr) run_.cancelEvent->Set();
      return;
    }
  }
  const std::int32_t index = trades.count - 1;
  TradeData& t = trades.items[index];
  t.direction = side;
  t.entryPrice = static_cast<float>(fillPrice);
  t.entrySignalPrice = static_cast<float>(orderPrice);
  t.risk = static_cast<float>(unitRisk);
  t.entryDate = c.entryDate;
  t.entryOrderType = orderType;
  t.entryBar = bar;
  t.entryPathStep = step;
  t.marketIndex = ws_.CurMarket;
  t.isOpen = 0;
  t.symbol = ws_.Terms.items[ws_.CurMarket].symbol;
  ws_.OpenTrade.items[ws_.CurMarket] = index;
  NoteBarEvent(bar, index, true);
}

void TradeSimulation::OpenPosition(std::int32_t side, double orderPrice, double fillPrice, double unitRisk,
                                   std::int32_t orderType, std::int32_t step,
                                   std::int32_t bar, std::int32_t* success) {
  EnterPosition(side, orderPrice, fillPrice, unitRisk, orderType, step, bar, success);
}

inline bool TradeSimulation::LoneEntryFills(const TradeOrder& entry, std::int32_t bar, std::int32_t* success) {
  return entry.priceKind == kPriceMarket && entry.category == kCategoryEntry && fillLoneEntries_ && *success != 0 &&
         entry.marketIndex == ws_.CurMarket && entry.fillBar >= bar && Cur().position == kFlat && !CancelSet();
}

void TradeSimulation::FillLoneEntry(const MarketData& market, std::int32_t bar, std::int32_t* success) {
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const std::int32_t at = ws_.CurMarket;
  // (The caller has seen the queue hold one order, an entry at market that LoneEntryFills lets fill.)
  const TradeOrder entry = q.items[q.front];
  CalcData& c = Cur();
  // The pass fills the entry at the open, and its settling leaves the queue empty.
  const MarketTerms& t = Terms();
  const double price = c.stepPrice + (entry.action == kBuy && t.useBidAsk != 0 ? t.spread : 0.0);
  const std::int32_t side = entry.action == kBuy ? kLong : kShort;
  EnterPosition(side, entry.price, price, entry.unitRisk, entry.orderType, 0, bar, success);
  q.front = 0, q.back = -1;
  // The entry bar's protective stop, alone in the queue, is tried at the open
  // by the pass after, unless the run failed or was cancelled.
  bool cancelled = false;
  const GPOrder* stop = usesProtectiveStop_ != 0 ? StopOrder(side) : nullptr;
  if (stop != nullptr && PlaceProtectiveStop(*stop, 0, bar, side) != 0 && *success != 0 && !q.IsEmpty()) {
    cancelled = Cancelled(success);
    TradeOrder& x = q.items[q.front];
    if (!cancelled && x.priceKind == kPriceStop && StopReached(x, c.stepPrice, t) &&
        FillStopOrder(x, market, 0, bar, success) != 0)
      q.front = 0, q.back = -1;
  }
  // A queue left empty at its start has nothing to purge.
  if (!cancelled && !(q.front == 0 && q.back == -1)) PurgeOpenOnly(bar);
  OrdersChanged(at);
  ++ws_.LoneEntriesFilled;
}

void TradeSimulation::DropExpired(std::int32_t bar) {
  // Only expired orders go: the levels of the others stay.
  const std::int32_t m = ws_.CurMarket;
  const bool known = m >= 0 && m < kLevelMarkets && levels_[static_cast<std::size_t>(m)].bar == bar;
  PurgeOpenOnly(bar, expiredFrom_);
  OrdersChanged(m);
  if (known) {
    levels_[static_cast<std::size_t>(m)].bar = bar;
    levels_[static_cast<std::size_t>(m)].expired = false;
  }
}

void TradeSimulation::TryOrders(const MarketData& market, std::int32_t step, std::int32_t bar,
                                std::int32_t* success) {
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  bool cancelled = false;
  std::int32_t stopPlaced[2] = {0, 0};
  // Whether the open's purge may find an order to drop: a whole pass drops
  // the market's expired orders and keeps the others, so that only a kept
  // market order for the open only is left to drop (or an order the pass
  // did not reach, where it ended early).
  bool purge = true;
  while (*success != 0 && !cancelled && !q.IsEmpty()) {
    bool filledAny = false;
    purge = false;
    QueuePass pass(q);
    while (!pass.Done()) {
      if (Cancelled(success)) {
        cancelled = true;
        break;
      }
      TradeOrder& o = pass.Next();
      if (o.marketIndex != ws_.CurMarket) {
        pass.Keep();
        continue;
      }
      if (o.fillBar < bar) {  // expired
        pass.Drop();
        continue;
      }
      std::int32_t filled = 0;
      bool closedOnClose = false;
      switch (o.priceKind) {
        case kPriceMarket:
          filled = FillMarketOrder(o, step, bar, success);
          break;
        // Most stops and limits looked at are not reached: the fills' own first
        // test is made here, where it spares them the call.
        case kPriceStop:
          if (StopReached(o, Cur().stepPrice, Terms())) filled = FillStopOrder(o, market, step, bar, success);
          break;
        case kPriceLimit:
          if (LimitReached(o, Cur().stepPrice, Terms())) filled = FillLimitOrder(o, market, step, bar, success);
          break;
        case kPriceOnClose:
          if (step == 3 && o.category == kCategoryExit && ClosesPosition(o.action)) {
            const double spread = o.action == kBuy && Terms().useBidAsk != 0 ? Terms().spread : 0.0;
            ClosePosition(o.price, Cur().stepPrice + spread, o.orderType, step, bar);
            filled = 1;
            closedOnClose = true;
          }
          break;
        default:
          break;
      }
      if (filled == 0 && *success != 0) {
        purge |= o.priceKind == kPriceMarket && o.openOnly != 0;
        pass.Keep();
      } else {
        pass.Drop();
      }
      if (filled != 0) filledAny = true;
      if (closedOnClose) {
        // The market is flat at its close: its other orders are done with.
        // Other markets' orders stay.
        pass.Settle();
        std::int32_t kept = q.front;
        for (std::int32_t i = q.front; i <= q.back; ++i)
          if (q.items[i].marketIndex != ws_.CurMarket) q.items[kept++] = q.items[i];
        q.back = kept - 1;
        if (q.IsEmpty()) q.front = 0, q.back = -1;
        break;
      }
      // Asked first: mostly the run places no protective stop on an entry bar.
      if (usesProtectiveStop_ == 0) continue;
      const CalcData& c = Cur();
      if (c.position != kFlat && c.entryBar == bar && c.entryStep == step && stopPlaced[c.position] == 0) {
        const std::int32_t side = c.position;
        stopPlaced[side] = 1;
        const GPOrder* stop = StopOrder(side);
        if (stop != nullptr) {
          pass.Settle();  // the new order is placed among the others in queue order
          if (PlaceProtectiveStop(*stop, step, bar, side) != 0) {
            purge = true;
            break;
          }
        }
      }
    }
    pass.Settle();
    if (!filledAny) break;
  }
  if (step == 0 && !cancelled && purge) PurgeOpenOnly(bar);
  OrdersChanged(ws_.CurMarket);
}

// The look at the queue order by order, gathering on the way (kGather) the
// band of step prices that reach none of the market's orders: a step that
// reaches none leaves the band known for the steps after, until the orders
// change. One that reaches an order stops there.
template <bool kGather>
std::int32_t TradeSimulation::GatherLevels(OrderLevels* l, std::int32_t step, std::int32_t bar) {
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const std::int32_t market = ws_.CurMarket;
  const double price = ws_.MarketStates.items[market].stepPrice;
  const MarketTerms& t = Terms();
  const double ask = t.useBidAsk != 0 ? t.spread : 0.0;
  const double tick = t.limitMustExceed != 0 ? t.tickSize : 0.0;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Buy stops and sell limits are reached from below, sell stops and buy
  // limits from above. A level that is not a number, or shifted by an ask or
  // tick that is not one, is reached by no price: min and max pass it by.
  double below = kInf, above = -kInf;
  bool expired = false, atClose = false;
  for (std::int32_t i = q.front; i <= q.back; ++i) {
    const TradeOrder& x = q.items[i];
    if (x.marketIndex != market) continue;
    if (x.fillBar < bar) {
      if (kGather && !expired) expiredFrom_ = i;
      expired = true;
      continue;
    }
    switch (x.priceKind) {
      case kPriceStop:
        if (StopReached(x, price, t)) return kStepTry;
        if (x.action == kBuy)
          below = std::min(below, x.price - ask);
        else
          above = std::max(above, x.price);
        break;
      case kPriceLimit:
        if (LimitReached(x, price, t)) return kStepTry;
        if (x.action == kBuy)
          above = std::max(above, x.price - ask - tick);
        else
          below = std::min(below, x.price + tick);
        break;
      case kPriceOnClose:
        if (step == 3) return kStepTry;
        atClose = true;
        break;
      default:  // market orders, tried at every step
        return kStepTry;
    }
  }
  if (!kGather) return expired ? kStepExpired : kStepNone;
  // The band keeps off the levels by four times the reach tolerance and a
  // billionth of the numbers' size, far beyond their rounding; prices beyond
  // 1e300 are looked at order by order, lest a sum overflow.
  constexpr double kFar = 1e300;
  auto slack = [&](double v) {
    return 4.0 * kSettingsRealTolerance + 1e-9 * (1.0 + std::fabs(v) + std::fabs(ask) + std::fabs(tick));
  };
  l->bar = bar;
  l->expired = expired;
  l->atClose = atClose;
  l->heldExits = false;
  l->high = below < kFar ? below - slack(below) : kFar;
  l->low = above > -kFar ? above + slack(above) : -kFar;
  return expired ? kStepExpired : kStepNone;
}

inline std::int32_t TradeSimulation::StepWork(std::int32_t step, std::int32_t bar) {
  const std::int32_t market = ws_.CurMarket;
  if (market >= 0 && market < kLevelMarkets) {
    const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
    if (q.front != levelsFront_ || q.back != levelsBack_) {  // changed elsewhere
      for (OrderLevels& l : levels_) l.bar = -1;
      levelsFront_ = q.front;
      levelsBack_ = q.back;
    }
    OrderLevels& l = levels_[static_cast<std::size_t>(market)];
    const double price = Cur().stepPrice;
    // Whether the step's price lies inside the band is a toss-up from step
    // to step: both its sides asked at once (the same ordered compares, false
    // for NaN), for one branch instead of two.
#if defined(__SSE2__)
    const bool inside =
        _mm_movemask_pd(_mm_cmplt_pd(_mm_setr_pd(l.low, price), _mm_setr_pd(price, l.high))) == 3;
#else
    const bool inside = price > l.low && price < l.high;
#endif
    if (l.bar == bar && inside && !(l.atClose && step == 3)) {
      if (!l.expired) return kStepNone;
      expiredFrom_ = q.front;
      return kStepExpired;
    }
    if (l.bar != bar) return GatherLevels(&l, step, bar);  // notes where the expired orders start
    if (l.heldExits) {
      expiredFrom_ = q.front;
      return kStepHeldExits;
    }
  }
  expiredFrom_ = ws_.PendingOrders.front;
  return GatherLevels<false>(nullptr, step, bar);
}

TradeSimulation::BarOrderWork TradeSimulation::OrderWorkOnBar(std::int32_t bar, std::int32_t first) {
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const std::int32_t market = ws_.CurMarket;
  const std::array<double, 4>& path = Cur().barPath;
  const MarketTerms& t = Terms();
  // The steps from `first` on, the first's price standing in for those before.
  const std::size_t a = static_cast<std::size_t>(first), b = std::max<std::size_t>(a, 1),
                    c = std::max<std::size_t>(a, 2);
  // The tests only grow easier toward one end of the prices, so the path's
  // highest and lowest prices stand for all four (unless one is not a number).
  // A sum that is a number has no term that is not one; the rare sum of both
  // infinities only sends the path to the price-by-price tests. Worked out
  // at the first stop or limit: mostly the first order is an entry at
  // market, which its bar tries anyway.
  bool numbers = false, extremes = false;
  double low = 0.0, high = 0.0;
  BarOrderWork work = BarOrderWork::None;
  for (std::int32_t i = q.front; i <= q.back; ++i) {
    const TradeOrder& x = q.items[i];
    if (x.marketIndex != market) continue;
    if (x.fillBar < bar) {
      work = BarOrderWork::DropExpired;
      continue;
    }
    const bool stop = x.priceKind == kPriceStop;
    if (!stop && x.priceKind != kPriceLimit) return BarOrderWork::Try;
    if (!extremes) {
      extremes = true;
      const double sum = (path[a] + path[b]) + (path[c] + path[3]);
      numbers = sum == sum;
      PathExtremes(path[a], path[b], path[c], path[3], low, high);
    }
    if (numbers) {
      if (ReachedWithin(x.priceKind, x.action, x.price, low, high, t)) return BarOrderWork::Try;
    } else {
      for (std::size_t k = a; k < 4; ++k)
        if (stop ? StopReached(x, path[k], t) : LimitReached(x, path[k], t)) return BarOrderWork::Try;
    }
  }
  return work;
}


void TradeSimulation::PurgeOpenOnly(std::int32_t bar, std::int32_t from) {
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  from = std::max(from, q.front);
  std::int32_t kept = from;
  for (std::int32_t i = from; i <= q.back; ++i) {
    const TradeOrder& x = q.items[i];
    const bool mine = x.marketIndex == ws_.CurMarket;
    if (mine && (x.fillBar < bar || (x.priceKind == kPriceMarket && x.openOnly != 0))) continue;
    if (kept != i) q.items[kept] = x;
    ++kept;
  }
  q.back = kept - 1;
  if (q.IsEmpty()) q.front = 0, q.back = -1;
}

inline bool TradeSimulation::Entry(std::int32_t action, double orderPrice, double fillPrice, double unitRisk,
                                   std::int32_t orderType, std::int32_t step, std::int32_t bar,
                                   std::int32_t* success) {
  const std::int32_t side = action == kBuy ? kLong : kShort;
  const std::int32_t position = Cur().position;
  if (position == side) return false;
  if (position != kFlat) ClosePosition(orderPrice, fillPrice, orderType, step, bar);  // a reversal
  EnterPosition(side, orderPrice, fillPrice, unitRisk, orderType, step, bar, success);
  return true;
}

// An order reached at `fill`: an exit closes the position it closes, an entry opens its side. 1 where it filled.
inline std::int32_t TradeSimulation::FillAt(const TradeOrder& order, double fill, std::int32_t step, std::int32_t bar,
                                            std::int32_t* success) {
  if (order.category != kCategoryExit)
    return Entry(order.action, order.price, fill, order.unitRisk, order.orderType, step, bar, success) ? 1 : 0;
  if (!ClosesPosition(order.action)) return 0;
  CloseOpenTrade(order.price, fill, order.orderType, step, bar);
  return 1;
}

std::int32_t TradeSimulation::FillMarketOrder(const TradeOrder& order, std::int32_t step,
                                              std::int32_t bar, std::int32_t* success) {
  const CalcData& c = Cur();
  // Pending past the open, a market order fills where the position was just left.
  double price = c.lastExitPrice;
  if (step == 0) price = c.stepPrice + (order.action == kBuy && Terms().useBidAsk != 0 ? Terms().spread : 0.0);
  return FillAt(order, price, step, bar, success);
}

std::int32_t TradeSimulation::FillStopOrder(TradeOrder& order, const MarketData& market, std::int32_t step,
                                            std::int32_t bar, std::int32_t* success) {
  const CalcData& c = Cur();
  if (FillAt(order, StopFillPrice(order, market, step, bar, c, Terms()), step, bar, success) != 0) return 1;
  order.triggeredUnfilled = 1;
  // An entry already in that position waits as a market order for an exit later in the bar.
  if (order.category != kCategoryExit) {
    order.priceKind = kPriceMarket;
    order.price = c.stepPrice;
    order.openOnly = 0;
  }
  return 0;
}

std::int32_t TradeSimulation::FillLimitOrder(const TradeOrder& order, const MarketData& market, std::int32_t step,
                                             std::int32_t bar, std::int32_t* success) {
  return FillAt(order, LimitFillPrice(order, market, step, bar, Cur(), Terms()), step, bar, success);
}

void TradeSimulation::ClosePosition(double orderPrice, double fillPrice, std::int32_t orderType, std::int32_t step,
                                    std::int32_t bar) {
  CloseOpenTrade(orderPrice, fillPrice, orderType, step, bar);
}
