// Orders placed at a bar's close: protective-stop distances, the entry of a
// side whose condition fired, the exits of the open position, and their place
// in the pending queue.

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

#include "core/UtilitiesDateTime.h"
#include "data/GPMarkets.h"
#include "data/RealTolerance.h"
#include "eval/TradeSimulation.h"
#include "genome/GPGenome.h"
#include "genome/OrderListQueries.h"

namespace {

constexpr std::int32_t kOldTimeWindowVersion = 12310;  // files that left the window by a time exit

const GPArray<GPOrder>& OrdersOf(const GPGenome& g, std::int32_t side) {
  return side == kLong ? g.LongOrders : g.ShortOrders;
}

}  // namespace

double OrderPriceAt(const GPOrder& order, std::int32_t market, std::int32_t bar) {
  if (market < 0 || market >= order.priceSeries.count) return 0.0;
  const GPArrayF<double>& row = order.priceSeries.items[market];
  return bar >= 0 && bar < row.count ? row.items[bar] : 0.0;
}

namespace {

// A protective stop's distance from the close: the entries' unit risk reads it
// at every close, the entry's own distance only with a position held.
[[gnu::always_inline]] inline double StopDistanceAtClose(const GPOrder& stop, double close, double pointValue,
                                                         std::int32_t market, std::int32_t bar) {
  switch (stop.type) {
    case kProtectiveStopMoney:
      return pointValue > 0.0 ? std::fabs(stop.amount) / pointValue : 0.0;
    case kProtectiveStopPercent:
      return std::fabs(close) * stop.amount / 100.0;
    default: {
      const double level = OrderPriceAt(stop, market, bar);
      return stop.node1.nodeType == kNodeZero ? level : std::fabs(close - level);
    }
  }
}

}  // namespace

void TradeSimulation::StopSizes(std::int32_t side, std::int32_t bar, double& atClose, double& size) const {
  const CalcData& c = ws_.MarketStates.items[ws_.CurMarket];
  const double entry = side == kLong ? c.longEntryPrice : c.shortEntryPrice;
  atClose = size = 0.0;
  const GPOrder* stop = StopOrder(side);
  if (stop == nullptr) return;
  atClose = size = StopDistanceAtClose(*stop, c.stepPrice, Terms().pointValue, ws_.CurMarket, bar);
  if (c.position == side) {
    if (stop->type == kProtectiveStopPercent)
      size = std::fabs(entry) * stop->amount / 100.0;
    else if (stop->type != kProtectiveStopMoney && stop->node1.nodeType != kNodeZero)
      size = std::fabs(entry - OrderPriceAt(*stop, ws_.CurMarket, bar));
  }
  if (size < 0.0) size = 0.0;
}

void TradeSimulation::WorkOutStopSizes(std::int32_t bar) {
  CalcData& c = Cur();
  StopSizes(kLong, bar, c.longStopSizeAtClose, c.longStopSize);
  StopSizes(kShort, bar, c.shortStopSizeAtClose, c.shortStopSize);
}

// The entry a flat market places at its close as the first order of the
// close: what the general placement comes to for it, without its search for
// a partner. It is written over the first of the market's expiring orders at
// the queue's end, or else into the free slot at the end.
[[gnu::always_inline]] inline TradeOrder* TradeSimulation::FlatEntrySlot(std::int32_t bar, std::int32_t action,
                                                                        std::int32_t priceKind, double price) {
  const std::int32_t market = ws_.CurMarket;
  if (batch_.active || !ws_.RenewEntriesInPlace || market < 0 || market >= kLevelMarkets) return nullptr;
  // An order of the market already queued at this close may be the entry's
  // partner: mostly the other side's entry, else the general placement looks.
  if (queuedBar_[static_cast<std::size_t>(market)] >= bar) return FlatPairSlot(bar, action, priceKind, price);
  const CalcData& c = ws_.MarketStates.items[market];
  if (c.position != kFlat) return nullptr;
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  // At the market's last bar the expired orders would stay to the end of the run.
  std::int32_t at = bar < c.lastBar ? ExpiringTail(market, bar) : -1;
  if (at >= 0) {
    ++ws_.EntriesRenewed;
  } else if (q.back + 1 < q.capacity) {
    at = ++q.back;  // where a push puts it
  } else {
    return nullptr;  // the queue grows (or refuses) where the general placement pushes
  }
  OrdersChanged(market);
  NoteQueued(market, bar);
  return q.items + at;
}

TradeOrder* TradeSimulation::FlatPairSlot(std::int32_t bar, std::int32_t action, std::int32_t priceKind,
                                          double price) {
  const std::int32_t market = ws_.CurMarket;
  const CalcData& c = ws_.MarketStates.items[market];
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  // A push that would move or grow the queue is left to the general placement.
  if (c.position != kFlat || q.IsEmpty() || q.back + 1 >= q.capacity) return nullptr;
  // The partner: the first entry of the other side placed at this close.
  std::int32_t at = q.front;
  for (; at <= q.back; ++at) {
    const TradeOrder& x = q.items[at];
    if (x.marketIndex == market && x.category == kCategoryEntry && x.action != action && x.signalBar == bar) break;
  }
  if (at > q.back) return nullptr;
  const bool after = EntryAfterPartner(action, priceKind, price, q.items[at]);
  // Behind the partner, an entry takes the slot of the market's expiring
  // orders that follow it directly; else it goes in beside the partner, the
  // orders from there on moving a slot back.
  std::int32_t to = after ? at + 1 : at;
  if (after && bar < c.lastBar && ExpiringTail(market, bar) == to) {
    ++ws_.EntriesRenewed;
  } else {
    ++q.back;
    OpenSlotAt(q.items, to, q.back);
  }
  OrdersChanged(market);
  NoteQueued(market, bar);
  return q.items + to;
}

[[gnu::always_inline]] inline TradeSimulation::EntryPricer TradeSimulation::MakeEntryPricer(
    std::int32_t side, std::int32_t checkStopEntry, std::int32_t checkLimitEntry) const {
  const MarketTerms& t = Terms();
  const GPArray<GPOrder>& orders = OrdersOf(g_, side);
  const bool buy = side == kLong;
  const GPOrder* entry = orders.count > 0 ? &orders[0] : nullptr;
  const GPOrderType type = entry != nullptr ? entry->type : kOrderUndefined;
  EntryPricer p;
  // Most entries are at market, at the close: told apart first.
  if (type == kEnterAtMarket) return p;
  switch (type) {
    case kEnterOnStopPrice:
    case kEnterOnStopMoney:
    case kEnterOnStopPercent:
      p.kind_ = kPriceStop;
      p.above_ = buy;
      p.check_ = checkStopEntry != 0;
      break;
    case kEnterAtLimitPrice:
    case kEnterAtLimitMoney:
    case kEnterAtLimitPercent:
      p.kind_ = kPriceLimit;
      p.above_ = !buy;
      p.check_ = checkLimitEntry != 0;
      // The settings are read here, not through their out-of-line accessor.
      p.band_ = g_.CodeSettings.PriceBandLimits != 0;
      p.priceBand_ = t.priceBand;
      break;
    default:
      return p;  // at market, at the close
  }
  p.tick_ = t.tickSize;
  p.tickPowerOfTwo_ = t.tickPowerOfTwo != 0;
  p.dir_ = buy ? 1.0 : -1.0;
  if (type == kEnterOnStopPrice || type == kEnterAtLimitPrice) {
    // OrderPriceAt's row, read at every bar.
    p.basis_ = EntryPricer::kFromSeries;
    const std::int32_t market = ws_.CurMarket;
    if (market >= 0 && market < entry->priceSeries.count) {
      p.series_ = entry->priceSeries.items[market].items;
      p.seriesCount_ = entry->priceSeries.items[market].count;
    }
  } else if (type == kEnterOnStopMoney || type == kEnterAtLimitMoney) {
    // The same distance from every close; without a point value, the close itself.
    if (t.pointValue > 0.0) {
      p.basis_ = EntryPricer::kByMoney;
      p.offset_ = p.dir_ * entry->amount / t.pointValue;
    }
  } else {
    p.basis_ = EntryPricer::kByPercent;
    p.amount_ = entry->amount;
  }
  return p;
}

TradeSimulation::EntryPricer TradeSimulation::EntryPricerOf(std::int32_t side, std::int32_t checkStopEntry,
                                                            std::int32_t checkLimitEntry) const {
  return MakeEntryPricer(side, checkStopEntry, checkLimitEntry);
}

// Every field is written: a slot of the queue holds an older order.
[[gnu::always_inline]] inline void TradeSimulation::WriteEntry(TradeOrder& o, std::int32_t action,
                                                               std::int32_t priceKind, std::int32_t type,
                                                               double price, double unitRisk, std::int32_t bar,
                                                               std::int32_t signalStep) const {
  o.action = action;
  o.priceKind = priceKind;
  o.orderType = type;
  o.category = kCategoryEntry;
  o.quantity = 0.0;
  o.price = price;
  o.unitRisk = unitRisk;
  o.signalBar = bar;
  o.fillBar = bar + 1;
  o.signalStep = signalStep;
  o.marketIndex = ws_.CurMarket;
  o.openOnly = priceKind == kPriceMarket ? 1 : 0;
  o.triggeredUnfilled = 0;
}

// The order is built on this frame, not the placement's: the placement's
// usual way, into a slot, keeps a small frame.
void TradeSimulation::QueueEntry(std::int32_t action, std::int32_t priceKind, std::int32_t type, double price,
                                 double unitRisk, std::int32_t bar, std::int32_t signalStep) {
  TradeOrder o;
  WriteEntry(o, action, priceKind, type, price, unitRisk, bar, signalStep);
  QueueOrder(o);
}

void TradeSimulation::PlaceEntryOrders(std::int32_t bar, bool longs, bool shorts,
                                       const std::int32_t (&checkStopEntry)[2],
                                       const std::int32_t (&checkLimitEntry)[2]) {
  if (longs) PlaceEntry(bar, kLong, checkStopEntry[0], checkLimitEntry[0]);
  if (shorts) PlaceEntry(bar, kShort, checkStopEntry[1], checkLimitEntry[1]);
}

[[gnu::always_inline]] inline void TradeSimulation::PlaceEntry(std::int32_t bar, std::int32_t side,
                                                             std::int32_t checkStopEntry,
                                                             std::int32_t checkLimitEntry) {
  constexpr std::int32_t signalStep = 3;  // the close
  const CalcData& c = Cur();
  const MarketTerms& t = Terms();
  const double close = c.stepPrice;
  const GPArray<GPOrder>& orders = OrdersOf(g_, side);
  const bool buy = side == kLong;
  const GPOrderType type = orders.count > 0 ? orders[0].type : kOrderUndefined;
  // The price first: an entry its checks refuse needs no unit risk.
  double price;
  std::int32_t priceKind;
  if (!MakeEntryPricer(side, checkStopEntry, checkLimitEntry).Price(bar, close, price, priceKind)) return;

  double unitRisk;
  const GPOrder* stop = StopOrder(side);
  if (stop != nullptr && stop->type == kProtectiveStopMoney) {
    // The stop's distance, and so the risk, is the same at every close of the
    // market: kept with its state (markets taking turns keep their own), and
    // worked out again only where the close's stop sizes, if any, changed.
    CalcData::RiskMemo& memo = Cur().moneyRisk[buy ? 0 : 1];
    const bool sized = usesProtectiveStop_ != 0;
    const double sizedAtClose = buy ? c.longStopSizeAtClose : c.shortStopSizeAtClose;
    if (memo.set == 0 || (sized && memo.sizeBits != std::bit_cast<std::uint64_t>(sizedAtClose))) {
      const double d = sized ? sizedAtClose : StopDistanceAtClose(*stop, close, t.pointValue, ws_.CurMarket, bar);
      memo = CalcData::RiskMemo{1, std::bit_cast<std::uint64_t>(d),
                                RoundPriceUpToTick(d, t) * t.pointValue + t.commission};
    }
    unitRisk = memo.risk;
  } else {
    // Without stops on the entry bar the sizes of this close are worked out here.
    const double d = usesProtectiveStop_ != 0 ? (buy ? c.longStopSizeAtClose : c.shortStopSizeAtClose)
                     : stop != nullptr        ? StopDistanceAtClose(*stop, close, t.pointValue, ws_.CurMarket, bar)
                                              : 0.0;
    unitRisk = d > 0.0 ? d * t.pointValue + t.commission : 0.0;
  }

  const std::int32_t action = buy ? kBuy : kSell;
  TradeOrder* const slot = FlatEntrySlot(bar, action, priceKind, price);
  if (slot == nullptr)
    QueueEntry(action, priceKind, type, price, unitRisk, bar, signalStep);
  else
    WriteEntry(*slot, action, priceKind, type, price, unitRisk, bar, signalStep);
}

// Inlined into the drafting of every close of a held position.
template <bool kEntryBarClose>
[[gnu::always_inline]] inline bool TradeSimulation::StopExitDraft(const GPOrder& stop, std::int32_t bar,
                                                                  std::int32_t side, ExitDraft& exit) {
  CalcData& c = Cur();
  const MarketTerms& t = Terms();
  exit.priceKind = kPriceStop;
  exit.orderType = stop.type;
  const bool dueNow =
      !kEntryBarClose && c.position != kFlat && c.stepStartPosition == kFlat && usesProtectiveStop_ != 0;
  exit.fillBar = dueNow ? bar : bar + 1;
  if (kEntryBarClose || c.barsInTrade == 0) {
    // Without stops on the entry bar this is the close the sizes are of.
    double size = side == kLong ? c.longStopSize : c.shortStopSize;
    if (usesProtectiveStop_ == 0) {
      // A money stop's distance is the same from any price: the entry's unit
      // risk noted it where it was worked out.
      const CalcData::RiskMemo& memo = c.moneyRisk[side == kLong ? 0 : 1];
      if (memo.set != 0) {
        size = std::bit_cast<double>(memo.sizeBits);
      } else {
        double atClose;
        StopSizes(side, bar, atClose, size);
      }
    }
    const bool isLong = side == kLong;
    c.entryStopPrice = RoundPriceToTick(isLong ? c.longEntryPrice - size : c.shortEntryPrice + size, t, !isLong);
    (isLong ? c.longStopPrice : c.shortStopPrice) = c.entryStopPrice;
  }
  exit.price = side == kLong ? c.longStopPrice : c.shortStopPrice;
  const double distance = side == kLong ? c.longEntryPrice - exit.price : exit.price - c.shortEntryPrice;
  return usesProtectiveStop_ == 0 || distance > kSettingsRealTolerance;
}

void TradeSimulation::QueueExit(std::int32_t side, const ExitDraft& exit, std::int32_t signalStep, std::int32_t bar) {
  TradeOrder o;
  WriteExitOrder(o, exit, side == kLong ? kSell : kBuy, bar, exit.fillBar, signalStep, ws_.CurMarket);
  QueueOrder(o);
}

bool TradeSimulation::GatherExits(const ExitDraft* exits, std::int32_t n, std::int32_t side,
                                  std::int32_t signalStep, std::int32_t bar) {
  if (!ws_.RenewExitsInPlace || !batch_.active || batch_.count != 0 || batch_.bar != bar || n > batch_.room ||
      n > kBatchRoom)
    return false;
  std::int32_t atMarket = -1;
  if (!DistinctKinds(exits, n, -1, atMarket)) return false;
  TradeOrder* g = batch_.orders.data();
  std::int32_t k = 0;
  const std::int32_t action = side == kLong ? kSell : kBuy;
  auto write = [&](const ExitDraft& e) {
    WriteExitOrder(g[k++], e, action, bar, e.fillBar, signalStep, ws_.CurMarket);
  };
  if (atMarket >= 0) write(exits[atMarket]);
  for (std::int32_t j = 0; j < n; ++j)
    if (j != atMarket) write(exits[j]);
  batch_.count = batch_.exits = n;
  batch_.room -= n;
  if (n > 0) batch_.queued = true;
  return true;
}

// Stop exits due on the same bar stand in the queue as one order: a later one
// takes the place of the first if it lies closer to the price (higher for a
// sell), or is dropped, as queueing them one by one leaves them. The exits so
// merged go to `out`; their count, or -1 where no two were merged.
namespace {

template <class Draft>
std::int32_t MergeStopExits(const Draft* exits, std::int32_t n, bool sell, Draft* out) {
  std::int32_t count = 0;
  bool merged = false;
  for (std::int32_t j = 0; j < n; ++j) {
    const Draft& x = exits[j];
    std::int32_t partner = -1;
    if (x.priceKind == kPriceStop)
      for (std::int32_t k = 0; k < count && partner < 0; ++k)
        if (out[k].priceKind == kPriceStop && out[k].fillBar == x.fillBar) partner = k;
    if (partner < 0) {
      out[count++] = x;
      continue;
    }
    merged = true;
    if (sell ? x.price > out[partner].price : x.price < out[partner].price) out[partner] = x;
  }
  return merged ? count : -1;
}

// A money or percent target's price: its distance from the entry, rounded
// away from the entry to the tick.
[[gnu::always_inline]] inline double FixedTargetPrice(const GPOrder& order, const MarketTerms& t, bool isLong,
                                                      double entry) {
  const double s = isLong ? 1.0 : -1.0;
  const double price = order.type == kExitAtTargetMoney
                           ? (t.pointValue > 0.0 ? entry + s * order.amount / t.pointValue : entry)
                           : entry + s * std::fabs(entry) * order.amount / 100.0;
  return RoundPriceToTick(price, t, isLong);
}

}  // namespace

// Such a target stays where it is for as long as its entry does: the market
// and side remember the last one worked out.
[[gnu::always_inline]] inline double TradeSimulation::RememberedTargetPrice(const GPOrder& order, const MarketTerms& t, std::int32_t at,
                                              bool isLong, double entry) {
  TargetMemo& memo = targets_[static_cast<std::size_t>(at)][isLong ? 0 : 1];
  const std::uint64_t entryBits = std::bit_cast<std::uint64_t>(entry);
  if (memo.order != &order || memo.entryBits != entryBits)
    memo = TargetMemo{&order, entryBits, FixedTargetPrice(order, t, isLong, entry)};
  return memo.price;
}

void TradeSimulation::DraftExitOrders(std::int32_t signalStep, std::int32_t bar, std::int32_t side) {
  // Renewal needs the market's expired exits at the queue's front; with
  // several markets another one's orders mostly stand there, and the exits
  // are gathered at once.
  const std::int32_t at = ws_.CurMarket;
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const bool standing = ws_.RenewExitsInPlace && !q.IsEmpty() && q.items[q.front].marketIndex == at &&
                        q.items[q.front].category == kCategoryExit && q.items[q.front].signalBar < bar;
  // A steady side's position past its entry bar drafts what its last close
  // drafted, as long as the entry and stop prices are the same.
  if (standing && steadySide_[side] && RenewSteadyExits(side, signalStep, bar)) return;
  CalcData& c = Cur();
  const MarketTerms& t = Terms();
  const GPArray<GPOrder>& orders = OrdersOf(g_, side);
  const bool isLong = side == kLong;
  const double entry = isLong ? c.longEntryPrice : c.shortEntryPrice;
  const double s = isLong ? 1.0 : -1.0;
  const double close = c.stepPrice;
  const bool band = g_.CodeSettings.PriceBandLimits != 0;  // EvalSettings(), inline
  const bool steady = steadySide_[side] && at >= 0 && at < kLevelMarkets;
  // The exits are drafted first: a close that finds them standing renews
  // them in place, and one that does not gathers them at once. An order list
  // too long for the drafts queues them as it goes. A steady side's drafts
  // are remembered where they stand: they are the same for the same entry and
  // stop prices.
  std::array<ExitDraft, kBatchRoom> drafts;
  const bool drafting = ws_.RenewExitsInPlace && orders.count <= kBatchRoom;  // its exits and the old time-window exit
  std::int32_t n = 0, stops = 0;
  // What the renewal in place asks of the drafts, noted as they are placed
  // (each call's kind is mostly a constant there): all due on the next bar,
  // at market, on a stop or at a limit, no two of one kind, and an exit at
  // market, if any, the first, so that they already stand in queue order.
  // Any bit of `refused` set: one is not so. Set without branches (most
  // calls' kind and bar are constants there).
  std::uint32_t kinds = 0, refused = 0;
  const bool gathering = !drafting && BeginClosePlacement(bar);
  auto place = [&](std::int32_t priceKind, std::int32_t orderType, double price, std::int32_t fillBar) {
    stops += priceKind == kPriceStop ? 1 : 0;
    const bool known = priceKind >= kPriceMarket && priceKind <= kPriceLimit;
    const std::uint32_t kind = known ? 1u << priceKind : 0u;
    refused |= (kinds & kind) | static_cast<std::uint32_t>(!known) | static_cast<std::uint32_t>(fillBar != bar + 1) |
               static_cast<std::uint32_t>(priceKind == kPriceMarket && n > 0);
    kinds |= kind;
    // Written straight into its slot: a draft built apart for both ways is
    // built on the frame and copied.
    if (drafting)
      drafts[static_cast<std::size_t>(n++)] = ExitDraft{priceKind, orderType, fillBar, price};
    else
      QueueExit(side, ExitDraft{priceKind, orderType, fillBar, price}, signalStep, bar);
  };
  // The list read once: the drafts' writes leave it as it is.
  const DraftedOrders& drafted = drafted_[static_cast<std::size_t>(side)];
  const GPOrder* const* const list = drafted.items;
  const std::int32_t listed = drafted.count;
  for (std::int32_t i = 0; i < listed; ++i) {
    const GPOrder& order = *list[i];
    switch (order.type) {
      case kExitAtTargetPrice:
      case kExitAtTargetMoney:
      case kExitAtTargetPercent: {
        double price;
        if (order.type != kExitAtTargetPrice) {
          price = at < kLevelMarkets ? RememberedTargetPrice(order, t, at, isLong, entry)
                                     : FixedTargetPrice(order, t, isLong, entry);
        } else {
          const double v = OrderPriceAt(order, ws_.CurMarket, bar);
          price = order.node1.nodeType == kNodeZero ? entry + s * v : v;
          price = RoundPriceToTick(price, t, isLong);
        }
        if (band && !(std::fabs(price - c.stepPrice) <= t.priceBand)) break;
        place(kPriceLimit, order.type, price, bar + 1);
        break;
      }
      case kTrailingStopATR:
      case kTrailingStopMoney: {
        const double floor = order.type == kTrailingStopATR ? OrderPriceAt(order, ws_.CurMarket, bar)
                             : t.pointValue > 0.0             ? order.amount / t.pointValue
                                                              : 0.0;
        std::int32_t& active = isLong ? c.longTrailActive : c.shortTrailActive;
        double& level = isLong ? c.longTrailLevel : c.shortTrailLevel;
        if (s * (close - entry) > floor) active = 1;
        if (active == 0) break;
        const double raw = entry + (close - entry) * order.secondAmount / 100.0;
        if (isLong)
          level = std::max(level, RoundPriceDownToTick(raw, t));
        else
          level = std::min(level, RoundPriceUpToTick(raw, t));
        place(kPriceStop, order.type, level, bar + 1);
        break;
      }
      case kExitAfterBars:
      case kExitAfterBarsProfit:
      case kExitAfterBarsLoss: {
        if (c.barsInTrade < order.node1.param1) break;
        const double gain = s * (close - entry);
        if (order.type == kExitAfterBarsProfit && !(gain > 0.0)) break;
        if (order.type == kExitAfterBarsLoss && !(gain < 0.0)) break;
        place(kPriceMarket, order.type, close, bar + 1);
        break;
      }
      case kProtectiveStopMoney:
      case kProtectiveStopPercent:
      case kProtectiveStopPrice: {
        ExitDraft stop;
        if (StopExitDraft(order, bar, side, stop)) place(stop.priceKind, stop.orderType, stop.price, stop.fillBar);
        break;
      }
      case kExitAfterTime:
        if (TimeExitDue(side)) place(kPriceMarket, kExitAfterTime, c.stepPrice, bar + 1);
        break;
      case kExitAtMarket:
        if ((isLong ? c.longExitSignal : c.shortExitSignal) != 0) place(kPriceMarket, order.type, close, bar + 1);
        break;
      default:
        break;
    }
  }
  if (g_.Version <= kOldTimeWindowVersion && EvalSettings().EntryWindow != 0 && c.inEntryWindow == 0)
    place(kPriceMarket, kExitAfterTime, close, bar + 1);
  if (steady && standing && drafting) RememberSteadyExits(side, entry, drafts.data(), n, bar);
  // A protective and a trailing stop are renewed as the one stop the queue keeps of them.
  std::array<ExitDraft, kBatchRoom> merged;
  const std::int32_t kept = drafting && stops > 1 ? MergeStopExits(drafts.data(), n, isLong, merged.data()) : -1;
  const ExitDraft* exits = kept >= 0 ? merged.data() : drafts.data();
  const std::int32_t count = kept >= 0 ? kept : n;
  if (drafting && q.IsEmpty() && kept < 0 &&
      PlaceExitsInEmptyQueue(exits, count, side, signalStep, bar, entry, steady))
    return;
  // Drafts known to stand in queue order go to the renewal's slots at once.
  const bool renewed = drafting && standing &&
                       (kept < 0 && refused == 0 ? RenewInSlots(exits, count, side, signalStep, bar)
                                                 : RenewStandingExits(exits, count, side, signalStep, bar));
  if (drafting && !renewed) {
    const bool gathered = BeginClosePlacement(bar);
    if (!(gathered && GatherExits(exits, count, side, signalStep, bar)))
      for (std::int32_t k = 0; k < n; ++k) QueueExit(side, drafts[static_cast<std::size_t>(k)], signalStep, bar);
    if (gathered) EndClosePlacement();
  }
  if (gathering) EndClosePlacement();
}

// A body per side, so that none of the side's choices is made along the way.
bool TradeSimulation::PlaceEntryBarExits(std::int32_t signalStep, std::int32_t bar, std::int32_t side) {
  return side == kLong ? PlaceEntryBarExitsOf<kLong>(signalStep, bar) : PlaceEntryBarExitsOf<kShort>(signalStep, bar);
}

template <std::int32_t kSide>
bool TradeSimulation::PlaceEntryBarExitsOf(std::int32_t signalStep, std::int32_t bar) {
  constexpr std::int32_t side = kSide;
  const std::int32_t at = ws_.CurMarket;
  const GPArray<GPOrder>& orders = OrdersOf(g_, side);
  // As DraftExitOrders takes such a close: nothing standing, the drafts
  // gathered, and of a steady side only a protective stop and a money or
  // percent target, none limited to a price band.
  if (!entryBarDrafts_[side] || at < 0 || at >= kLevelMarkets || batch_.active) return false;
  batch_.bar = -1;  // as DraftSteadyExits notes a close without a gathering
  CalcData& c = Cur();
  // Both placements need the gathering to begin (a position held) and the
  // stop due on the next bar, not on this one as where stops work on the
  // entry bar of a position opened at the bar's steps. The general drafting
  // works out the stop's price as well.
  if (c.position == kFlat || (c.stepStartPosition == kFlat && usesProtectiveStop_ != 0)) return false;
  const MarketTerms& t = Terms();
  const bool isLong = side == kLong;
  const double entry = isLong ? c.longEntryPrice : c.shortEntryPrice;
  // The two exits are drafted in the order of the list, the stop only where
  // it is not too close to the entry: at most a stop and a limit. Each is
  // written in its slot, the target's after the stop's is known (neither
  // reads what the other writes).
  const EntryBarExits& plan = entryBarExits_[side];
  auto draft = [&](ExitDraft* drafts) __attribute__((always_inline)) {
    std::int32_t n = 0;
    if (plan.stop >= 0 && StopExitDraft<true>(orders[plan.stop], bar, side, drafts[plan.targetFirst ? 1 : 0])) ++n;
    if (plan.target >= 0) {
      const GPOrder& order = orders[plan.target];
      ExitDraft& target = drafts[plan.targetFirst ? 0 : static_cast<std::size_t>(n)];
      // A new trade's entry price rarely repeats the last one's: the target is
      // worked out without the memo, which later closes of the trade fill in.
      target.priceKind = kPriceLimit;
      target.orderType = order.type;
      target.fillBar = bar + 1;
      target.price = FixedTargetPrice(order, t, isLong, entry);
      ++n;
    }
    return n;
  };
  // Without the room of a close's gathering, the general drafting works
  // out the same drafts again and gathers them.
  if (ws_.PendingOrders.capacity < closeRoom_) return false;
  SteadyExits& kept = steady_[static_cast<std::size_t>(at)];
  if (plan.target >= 0 && (plan.stop < 0 || usesProtectiveStop_ == 0)) {
    // A target among them, and no stop its check may refuse, which would
    // leave its draft unused: drafted in the steady exits' record, which
    // keeps them, rather than copied there after.
    WriteExitsInEmptyQueue<true>(kept.exits.data(), draft(kept.exits.data()), side, signalStep, bar, entry);
  } else {
    std::array<ExitDraft, 2> drafts;
    const std::int32_t n = draft(drafts.data());
    if (n < 1) return false;  // as above, with nothing to gather
    WriteExitsInEmptyQueue(drafts.data(), n, side, signalStep, bar, entry);
  }
  // Kept as standing renewed, they are what the keeping of a held run begun
  // at the next bar asks for: the exits at the queue's front, the bounds and
  // the market's queued bar as noted, the entry's and stop's prices as
  // remembered, no gathering, and the trade's bar count past its entry bar.
  kept.placedBar = entryExitsKeepable_ ? bar : -1;
  return true;
}

bool TradeSimulation::FindSteadySides() {
  const GPSettings& b = EvalSettings();
  const bool windowExit = g_.Version <= kOldTimeWindowVersion && b.EntryWindow != 0;
  for (std::int32_t side : {kLong, kShort}) {
    const GPArray<GPOrder>& orders = OrdersOf(g_, side);
    DraftedOrders& drafted = drafted_[static_cast<std::size_t>(side)];
    drafted.Clear();
    // Room for the whole list where it may not fit the list's own.
    if (orders.count > DraftedOrders::kRoom && !FitCount(drafted.more, orders.count)) return false;
    bool steady = !windowExit && b.PriceBandLimits == 0;
    // A side with two targets, or with neither a stop nor a target, leaves its
    // entry bars to the general drafting: the placements take one or two exits
    // of distinct kinds.
    std::int32_t stops = 0, targets = 0;
    EntryBarExits plan;
    for (std::int32_t i = 1; i < orders.count; ++i) {
      const GPOrder& order = orders[i];
      switch (order.type) {
        case kExitAtTargetPrice:  // from a price series
        case kTrailingStopATR:
        case kTrailingStopMoney:
        case kExitAfterBars:
        case kExitAfterBarsProfit:
        case kExitAfterBarsLoss:
        case kExitAfterTime:
        case kExitAtMarket:
          steady = false;
          break;
        case kProtectiveStopMoney:
        case kProtectiveStopPercent:
        case kProtectiveStopPrice:
          ++stops;
          plan.stop = i;
          break;
        case kExitAtTargetMoney:
        case kExitAtTargetPercent:
          ++targets;
          plan.target = i;
          break;
        default:
          continue;  // an entry, or a kind the drafting passes over
      }
      drafted.Add(&order);
    }
    steadySide_[side] = steady;
    plan.targetFirst = plan.target >= 0 && (plan.stop < 0 || plan.target < plan.stop);
    // (With the switches that let it take them, read here once.)
    entryBarDrafts_[side] = orders.count <= kBatchRoom && stops <= 1 && targets <= 1 && stops + targets > 0 &&
                            ws_.RenewExitsInPlace;
    entryBarExits_[side] = plan;
  }
  return true;
}

bool TradeSimulation::TimeExitDue(std::int32_t side) const {
  const GPSettings& b = EvalSettings();
  const CalcData& c = ws_.MarketStates.items[ws_.CurMarket];
  const MarketTerms& t = Terms();
  std::int32_t h;
  if (b.ExitAtTime != 0) {
    h = DateTimeToHHMM(b.ExitTime);
  } else {
    const GPArray<GPOrder>& orders = OrdersOf(g_, side);
    const std::int32_t i = FindOrderOfType(kExitAfterTime, orders);
    if (i < 0) return false;
    h = orders[i].exitTime;
  }
  if (h < 0 || g_.HasTimeExit(side) == 0) return false;
  const std::int32_t now = c.barTime, start = t.sessionStart, end = t.sessionEnd;
  bool due;
  if (start < end)
    due = now >= h;
  else if (h < start)
    due = h <= now && now < end;
  else
    due = !(h > now && now >= end);
  if (!due) return false;
  return b.ExitDay == 7 || c.barDateTime.GetDayOfWeek() == b.ExitDay + 1;
}

std::int32_t TradeSimulation::PlaceProtectiveStop(const GPOrder& stop, std::int32_t signalStep, std::int32_t bar,
                                                  std::int32_t side) {
  ExitDraft exit;
  if (!StopExitDraft(stop, bar, side, exit)) return 0;
  QueueExit(side, exit, signalStep, bar);
  return 1;
}

