#pragma once
// One trading run of a genome over its markets: the orders it places at each
// bar's close and the fills of the pending orders along each bar's four-step
// price path (open, first extreme, second extreme, close). The run's storage
// lives in the worker's workspace; the genome receives the trades, the
// positions left at the end and the orders for the bar after the data.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "eval/EvalWorkspace.h"
#include "eval/HeldBars.h"
#include "eval/OrderTerms.h"
#include "eval/RunContext.h"

class GPGenome;
class GPMarkets;
class GPOrder;
class GPSettings;
struct MarketData;
struct TradeData;

class TradeSimulation {
 public:
  TradeSimulation(GPGenome& genome, EvalWorkspace& workspace, const GPMarkets& markets, const RunContext& run);

  // Sizes the per-market records and queue for a run and gathers the fill
  // terms and order facts; the markets' simulation records start flat.
  // False when storage was refused.
  bool PrepareMarkets();
  // Sets the queue and what is remembered of it for a walk: of `several`
  // markets' bars, or of one market's. Where not `fresh`, the notes and the
  // counts of the run's earlier walks stay.
  bool PrepareQueue(bool several, bool fresh);
  // The run's trade list where it is written in the genome's own block: an
  // entry that finds that block full lends the list the workspace's.
  void WriteTradesThrough(LentStorage<GPArray<TradeData>>* loan) { tradeLoan_ = loan; }

  // ---- Order placement, at a bar's close (and protective stops on the entry bar) ----
  // Only a stop placed on a later entry bar reads the sizes after this close;
  // at the close itself they are worked out where they are read. Asked at
  // every close: the check is inlined.
  void UpdateStopSizes(std::int32_t bar) {
    if (usesProtectiveStop_ != 0) WorkOutStopSizes(bar);
  }
  void WorkOutStopSizes(std::int32_t bar);
  // The entries of a close, the long's first.
  void PlaceEntryOrders(std::int32_t bar, bool longs, bool shorts, const std::int32_t (&checkStopEntry)[2],
                        const std::int32_t (&checkLimitEntry)[2]);
  // The price and kind of the entry a close of the current market places for
  // a side, with what it reads of the entry order, the market and the
  // settings gathered once: the walk's pass over a flat market's bars prices
  // its entries at every bar.
  class EntryPricer {
   public:
    // The entry of a close at `close` of `bar`; false where its checks refuse it.
    [[gnu::always_inline]] bool Price(std::int32_t bar, double close, double& price,
                                      std::int32_t& priceKind) const;

   private:
    friend class TradeSimulation;
    enum Basis : std::int32_t { kFromSeries, kFromClose, kByMoney, kByPercent };
    std::int32_t kind_ = kPriceMarket;
    Basis basis_ = kFromClose;
    bool above_ = false;  // a price above the close: rounded up, and checked to lie above it
    bool check_ = false;  // the check that the price lies on that side of the close
    bool band_ = false;   // a limit held to the price band
    bool tickPowerOfTwo_ = false;  // as the market's terms note it
    double dir_ = 1.0, amount_ = 0.0, offset_ = 0.0, tick_ = 0.0, priceBand_ = 0.0;
    const double* series_ = nullptr;  // the entry's price series on the market
    std::int32_t seriesCount_ = 0;
  };
  EntryPricer EntryPricerOf(std::int32_t side, std::int32_t checkStopEntry, std::int32_t checkLimitEntry) const;
  // For the walk's pass over a flat market's bars: the stop and limit
  // entries of the current market's last close, pending at `bar`, in queue
  // order, when they and its orders expired before it are the whole queue
  // (one, or one of each side, ahead of those); their count, 0 otherwise.
  struct PendingEntry {
    std::int32_t side, priceKind;
    double price;
  };
  // Inlined into the pass, which asks it at most of a lone flat market's bars.
  [[gnu::always_inline]] std::int32_t StandingFlatEntries(std::int32_t bar, PendingEntry (&out)[2]) const;
  // Most closes of a held steady side find its exits kept from the last close
  // and only move their bars on: that check and write are inlined here, ahead
  // of the full drafting.
  void PlaceExitOrders(std::int32_t signalStep, std::int32_t bar, std::int32_t side) {
    PlaceExitOrders(signalStep, bar, side, Cur());
  }
  // The same where the caller holds the current market's record `c` (the walk's loop).
  [[gnu::always_inline]] void PlaceExitOrders(std::int32_t signalStep, std::int32_t bar, std::int32_t side,
                                              const CalcData& c) {
    if (!steadySide_[side]) return DraftExitOrders(signalStep, bar, side);
    // The entry bar's close: no exit to keep (KeepSteadyExits keeps none
    // there) or renew.
    if (c.barsInTrade == 0) {
      if (ws_.PendingOrders.IsEmpty() && PlaceEntryBarExits(signalStep, bar, side)) return;
    } else if (KeepSteadyExits(side, signalStep, bar, bar)) {
      return;
    }
    DraftSteadyExits(signalStep, bar, side);
  }
  void DraftExitOrders(std::int32_t signalStep, std::int32_t bar, std::int32_t side);
  // A steady side's exits drafted at its entry bar's close, as DraftExitOrders
  // drafts them, and written straight into the empty queue; false where they
  // are not, with nothing changed that the general drafting would not change
  // alike. Asked at the entry bar's close alone, where the trade's bar count is 0.
  bool PlaceEntryBarExits(std::int32_t signalStep, std::int32_t bar, std::int32_t side);
  // Its body for one side, which the call picks and passes on to.
  template <std::int32_t kSide>
  [[gnu::noinline]] bool PlaceEntryBarExitsOf(std::int32_t signalStep, std::int32_t bar);
  // For the walk's pass over held bars: how many of the current market's
  // orders are the steady exits of `side` its last close left, standing at
  // the queue's front with none other of the market queued and nothing moved
  // since (0 where that is not so, or not seen at a glance); the close of a
  // held bar that places nothing else, which only moves those exits' bars on
  // (false, and nothing changed, where it would place them); and the closes
  // of the held bars from `bar` to `last` where nothing else changes the
  // queue. `market`: the current market, as the caller holds it.
  std::int32_t StandingSteadyExits(std::int32_t side, std::int32_t bar, std::int32_t market) const;
  [[gnu::always_inline]] bool KeepStandingExitsThrough(std::int32_t side, std::int32_t bar, std::int32_t last,
                                                       std::int32_t market);
  std::int32_t PlaceProtectiveStop(const GPOrder& stop, std::int32_t signalStep, std::int32_t bar, std::int32_t side);
  // The exit at the close of a held bar that ends its session or week, which
  // the bar's step then tries. Where the queue holds none but the current
  // market's orders and none of them is of this bar, the exit would stand at
  // the front and the pass would fill it first and drop every order the
  // market has: the position is closed and the queue emptied here, without
  // the order or the pass. 1 where the exit was queued for the step to try,
  // 0 otherwise. `running`: the run has not failed, as the pass asks before
  // it tries an order (where not, the exit is always queued).
  std::int32_t CloseAtSessionEnd(const MarketData& market, std::int32_t bar, std::int32_t side,
                                 std::int32_t orderType, bool running);
  void QueueOrder(const TradeOrder& order);
  // A flat close's entry as PlaceEntryOrders fills it in, into a slot or an order.
  [[gnu::always_inline]] void WriteEntry(TradeOrder& o, std::int32_t action, std::int32_t priceKind,
                                         std::int32_t type, double price, double unitRisk, std::int32_t bar,
                                         std::int32_t signalStep) const;
  // PlaceEntryOrders' queueing where FlatEntrySlot gives no slot, kept out of
  // line and marked rare: flat closes nearly always find a slot.
  [[gnu::noinline, gnu::cold]] void QueueEntry(std::int32_t action, std::int32_t priceKind, std::int32_t type,
                                               double price, double unitRisk, std::int32_t bar,
                                               std::int32_t signalStep);
  // With a position open, every order queued at a bar's close puts the
  // market's orders of that bar ahead of all others, exits first. Between
  // these two calls the orders are gathered and moved once, at the end, to the
  // same places. Begin is false (and orders are queued one by one) when the
  // position is flat, a gathering is under way, or the queue lacks the room.
  // A flat close, which only notes the bar, is taken inline: most closes that
  // place an entry are flat.
  bool BeginClosePlacement(std::int32_t bar) {
    const std::int32_t market = ws_.CurMarket;
    return market >= 0 && BeginClosePlacement(bar, market, ws_.MarketStates.items[market]);
  }
  // The same where the caller holds the current market and its record `c`
  // (the walk's loop, which knows a lone market's index).
  bool BeginClosePlacement(std::int32_t bar, std::int32_t market, const CalcData& c) {
    if (batch_.active || market < 0) return false;
    if (market < kLevelMarkets) closedBar_[static_cast<std::size_t>(market)] = bar;
    if (c.position == kFlat) return false;
    return BeginHeldClosePlacement(bar);
  }
  bool BeginHeldClosePlacement(std::int32_t bar);
  void EndClosePlacement();

  // ---- Fills along the price path of the current market's bar ----
  // What the current market's orders need over the four steps of the bar
  // whose path is in its record: nothing, when none is at market or on close
  // and no stop or limit is reached at any price of the path; only the first
  // step's drop of the expired ones; or to be tried at every step.
  enum class BarOrderWork { None, DropExpired, Try };
  BarOrderWork OrderWorkOnBar(std::int32_t bar, std::int32_t first = 0);  // from step `first` on
  // The band of the exits of a lone market's run of held bars (HeldExitBandHere's),
  // noted where the run begins; and taken at the bar that ends it, as the band
  // of the current market's orders there, which its first step's look at
  // them would gather: the same exits, their bars moved on to it, none
  // expired, and no other order of the market queued.
  void NoteHeldBand(double low, double high) { heldBand_ = {low, high}; }
  void TakeHeldBand(std::int32_t bar, std::int32_t market) {
    if (market >= 0 && market < kLevelMarkets)
      levels_[static_cast<std::size_t>(market)] =
          OrderLevels{bar, false, false, true, heldBand_[0], heldBand_[1]};
  }
  // The work of the bar that ends the run, once its path is in the record:
  // none where the path stays inside the band, which reaches none of the
  // exits, as OrderWorkOnBar finds; else the steps' tries from `first`, the
  // first step whose price is not inside it: the looks of the steps before,
  // at the band, would find nothing to do. Mostly that step reaches an exit:
  // the band lies just inside the exits.
  // `c`: the current market's record. Inline, always: the loop takes it in
  // two forms, which left it a call.
  [[gnu::always_inline]] BarOrderWork HeldBandWork(std::int32_t& first, const CalcData& c) const {
    const std::array<double, 4>& p = c.barPath;
    const double low = heldBand_[0], high = heldBand_[1];
    if (PricesInsideBand(p[0], p[1], p[2], p[3], low, high)) return BarOrderWork::None;
    for (first = 0; first < 3; ++first) {
      const double price = p[static_cast<std::size_t>(first)];
      if (!(price > low && price < high)) break;
    }
    return BarOrderWork::Try;
  }
  // For the walk's pass over quiet bars and its walked bars that find only
  // expired orders of their market queued: drops the current market's orders,
  // every one of them expired before `bar`, as the bar's first step would.
  void DropExpiredOrders(std::int32_t bar) {
    expiredFrom_ = ws_.PendingOrders.front;
    DropExpired(bar);
  }
  // An empty queue after the open was left so by this bar's step before,
  // which noted the change: nothing is left to do, asked inline.
  void ProcessOrders(const MarketData& market, std::int32_t step, std::int32_t bar, std::int32_t* success) {
    if (step > 0 && ws_.PendingOrders.IsEmpty()) return;
    ProcessQueuedOrders(market, step, bar, success);
  }
  void ProcessQueuedOrders(const MarketData& market, std::int32_t step, std::int32_t bar, std::int32_t* success);
  std::int32_t FillMarketOrder(const TradeOrder& order, std::int32_t step, std::int32_t bar, std::int32_t* success);
  // A stop or limit the step's price has reached, as its caller has just
  // found (StopReached, LimitReached): the look is not made again here.
  std::int32_t FillStopOrder(TradeOrder& order, const MarketData& market, std::int32_t step, std::int32_t bar,
                             std::int32_t* success);
  std::int32_t FillLimitOrder(const TradeOrder& order, const MarketData& market, std::int32_t step,
                              std::int32_t bar, std::int32_t* success);
  // The fill prices of a stop and a limit the step's price has reached.
  double StopFillPrice(const TradeOrder& order, const MarketData& market, std::int32_t step, std::int32_t bar,
                       const CalcData& c, const MarketTerms& t);
  double LimitFillPrice(const TradeOrder& order, const MarketData& market, std::int32_t step, std::int32_t bar,
                        const CalcData& c, const MarketTerms& t);
  void OpenPosition(std::int32_t side, double orderPrice, double fillPrice, double unitRisk, std::int32_t orderType,
                    std::int32_t step, std::int32_t bar, std::int32_t* success);
  // Its body, inlined where the fills open a position.
  void EnterPosition(std::int32_t side, double orderPrice, double fillPrice, double unitRisk,
                     std::int32_t orderType, std::int32_t step, std::int32_t bar, std::int32_t* success);
  void ClosePosition(double orderPrice, double fillPrice, std::int32_t orderType, std::int32_t step,
                     std::int32_t bar);
  // Its body, inlined where the session's end or a fill closes a position.
  void CloseOpenTrade(double orderPrice, double fillPrice, std::int32_t orderType, std::int32_t step,
                      std::int32_t bar);
  // The same with the current market's record `c` at hand.
  void CloseOpenTrade(double orderPrice, double fillPrice, std::int32_t orderType, std::int32_t step,
                      std::int32_t bar, CalcData& c);

  // The settings the strategy is evaluated with (its code settings).
  const GPSettings& EvalSettings() const;

 private:
  CalcData& Cur() { return ws_.MarketStates.items[ws_.CurMarket]; }
  // The open of a flat market's bar whose one queued order, all the queue
  // holds, is its entry at market: the entry filled and the protective stop
  // of the entry bar placed and tried, as the general pass does it, without
  // the look at the step's work and the pass's machinery. Taken where the
  // queue holds one order, `entry`, and LoneEntryFills, asked first by the
  // caller, finds it filled so: not where it is another market's, expired or
  // not an entry at market, the market is not flat, or the run is cancelled.
  bool LoneEntryFills(const TradeOrder& entry, std::int32_t bar, std::int32_t* success);
  void FillLoneEntry(const MarketData& market, std::int32_t bar, std::int32_t* success);
  // A step outside the band of the exits a lone market's run of held bars
  // left (kStepHeldExits). Where they are still all the queue holds, one or
  // two stop and limit exits due now or later, with the position held, a
  // step that reaches none changes nothing, and one that reaches one tries
  // them in queue order as the general pass tries them and closes up the
  // queue as it leaves it: the pass after a fill finds nothing more to fill
  // (the position is flat, and exits fill only a held one), and at the open
  // nothing of theirs is for the open only. An exit a fill left dead, due
  // with the bar alone, is dropped at once. Otherwise the general look at the
  // queue and pass.
  [[gnu::noinline]] void TryHeldExits(const MarketData& market, std::int32_t step, std::int32_t bar,
                                      std::int32_t* success);
  const MarketTerms& Terms() const { return ws_.Terms.items[ws_.CurMarket]; }
  const GPOrder* StopOrder(std::int32_t side) const { return stops_[side == kLong ? 0 : 1]; }
  // A side's protective-stop distances at the current market's close: from the
  // close, and from the entry when the side is held.
  void StopSizes(std::int32_t side, std::int32_t bar, double& atClose, double& size) const;
  void NoteBarEvent(std::int32_t bar, std::int32_t trade, bool fillSlot);
  bool ClosesPosition(std::int32_t action) const;
  // An order reached at `fill` filled, as the fills at market, on a stop and at a limit share it.
  std::int32_t FillAt(const TradeOrder& order, double fill, std::int32_t step, std::int32_t bar,
                      std::int32_t* success);
  // Inlined into the fills of entries at market, on a stop and at a limit.
  [[gnu::always_inline]] bool Entry(std::int32_t action, double orderPrice, double fillPrice, double unitRisk,
                                    std::int32_t orderType, std::int32_t step, std::int32_t bar,
                                    std::int32_t* success);
  // An exit that a close places, before it is made an order. Left
  // uninitialised: a close drafts its exits into a block it does not clear.
  struct ExitDraft {
    std::int32_t priceKind, orderType, fillBar;
    double price;
  };
  // Whether the exits are of distinct kinds, each at market, on a stop or at
  // a limit, and (with `fillBar` at 0 or more) all due on that bar: such
  // exits meet no partner among themselves and stand in the order drafted,
  // but for a market exit (`atMarket`, -1 none), which goes first.
  [[gnu::always_inline]] static bool DistinctKinds(const ExitDraft* exits, std::int32_t n, std::int32_t fillBar,
                                                   std::int32_t& atMarket) {
    std::uint32_t kinds = 0;
    atMarket = -1;
    for (std::int32_t j = 0; j < n; ++j) {
      const std::int32_t kind = exits[j].priceKind;
      if ((fillBar >= 0 && exits[j].fillBar != fillBar) || kind < kPriceMarket || kind > kPriceLimit ||
          (kinds & (1u << kind)) != 0)
        return false;
      kinds |= 1u << kind;
      if (kind == kPriceMarket) atMarket = j;
    }
    return true;
  }
  // Writes every field of the order an exit draft becomes: the slot holds an
  // older order. kNoMarketExits where the caller knows the draft to be no
  // market exit, so that no order is for the open only.
  template <bool kNoMarketExits = false>
  [[gnu::always_inline]] static void WriteExitOrder(TradeOrder& x, const ExitDraft& e, std::int32_t action,
                                                    std::int32_t signalBar, std::int32_t fillBar,
                                                    std::int32_t signalStep, std::int32_t market) {
    x.action = action;
    x.priceKind = e.priceKind;
    x.orderType = e.orderType;
    x.category = kCategoryExit;
    x.quantity = 0.0;
    x.price = e.price;
    x.unitRisk = 0.0;
    x.signalBar = signalBar;
    x.fillBar = fillBar;
    x.signalStep = signalStep;
    x.marketIndex = market;
    x.openOnly = !kNoMarketExits && e.priceKind == kPriceMarket ? 1 : 0;
    x.triggeredUnfilled = 0;
  }
  void QueueExit(std::int32_t side, const ExitDraft& exit, std::int32_t signalStep, std::int32_t bar);
  // Writes the exits into a gathering begun at this close that holds nothing
  // yet, where their kinds differ, as queueing them one by one would leave
  // them: a market exit first, the others as drafted. False (and nothing
  // changed) otherwise.
  bool GatherExits(const ExitDraft* exits, std::int32_t n, std::int32_t side, std::int32_t signalStep,
                   std::int32_t bar);
  // Whether the side's exit after a time of day is due at the current market's close.
  bool TimeExitDue(std::int32_t side) const;
  // The protective stop of the held side as an exit; false when it is too
  // close to the entry to be placed.
  // kEntryBarClose: drafted at the close of the position's entry bar, held
  // with its stop due on the next bar (PlaceEntryBarExits' case), which the
  // draft then takes as known.
  template <bool kEntryBarClose = false>
  bool StopExitDraft(const GPOrder& stop, std::int32_t bar, std::int32_t side, ExitDraft& exit);
  // When the market's exits of the last close, expired now, stand at the
  // queue's front as the same kinds in the places the new exits would take,
  // the new exits are written into their slots with nothing gathered or moved.
  // False (and nothing changed) where the close has to place them as orders.
  bool RenewStandingExits(const ExitDraft* exits, std::int32_t n, std::int32_t side, std::int32_t signalStep,
                          std::int32_t bar);
  // The same for exits already in the order their slots take them.
  [[gnu::always_inline]] bool RenewInSlots(const ExitDraft* exits, std::int32_t n, std::int32_t side,
                                           std::int32_t signalStep, std::int32_t bar);
  // Writes the exits over the first n queued orders when those are the market's
  // expired exits of the same kinds; false (and nothing changed) otherwise.
  // Inlined into both renewals, which run at almost every close of a held position.
  [[gnu::always_inline]] bool OverwriteExpiredExits(const ExitDraft* exits, std::int32_t n, std::int32_t side,
                                                    std::int32_t signalStep, std::int32_t bar);
  // Renews the exits a steady side's last close drafted where they stand, when
  // the entry and stop prices are still those they were drafted from; false
  // (and nothing changed) where the close has to draft them.
  bool RenewSteadyExits(std::int32_t side, std::int32_t signalStep, std::int32_t bar);
  // Moves on the exits the last renewal wrote, where they still stand as
  // written; false (and nothing changed) otherwise, for RenewSteadyExits or
  // the full drafting. With `through` past `bar`, the closes of the bars up
  // to it keep them in turn, each as the one before left them: what stays is
  // the last close's.
  [[gnu::always_inline]] bool KeepSteadyExits(std::int32_t side, std::int32_t signalStep, std::int32_t bar,
                                              std::int32_t through);
  struct SteadyExits;
  // The current market's steady exits of `side` where a close may keep or
  // renew them: its expired exits at the queue's front, as many as it
  // remembers, of the same entry and stop prices; nullptr otherwise.
  [[gnu::always_inline]] SteadyExits* SteadyExitsAtFront(std::int32_t side, std::int32_t bar);
  // Whether the exits a renewal wrote at an earlier close still stand as
  // written: nothing of the market queued since, the queue's bounds where they were.
  [[gnu::always_inline]] bool StandAsRenewed(const SteadyExits& last, std::int32_t bar) const;
  // KeepSteadyExits' writes, once the exits are known to stand as written.
  [[gnu::always_inline]] void MoveKeptExits(SteadyExits& last, TradeOrder* slots, std::int32_t market,
                                            std::int32_t signalStep, std::int32_t bar, std::int32_t through);
  // The exits drafted at a close that finds the queue empty (mostly a lone
  // market's entry bar), written where the close's gathering and its move
  // would put them, a `steady` side's remembered as standing renewed; false
  // (and nothing changed) where they are gathered. Another side's are not
  // remembered: they change from close to close.
  bool PlaceExitsInEmptyQueue(const ExitDraft* exits, std::int32_t n, std::int32_t side, std::int32_t signalStep,
                              std::int32_t bar, double entry, bool steady);
  // Their writes, once the checks passed: one or two exits, stops and limits
  // due on the next bar. kInPlace: `exits` are the current market's steady
  // exits' own, drafted there.
  template <bool kInPlace = false>
  [[gnu::always_inline]] void WriteExitsInEmptyQueue(const ExitDraft* exits, std::int32_t n, std::int32_t side,
                                                     std::int32_t signalStep, std::int32_t bar, double entry);
  // Lays out `n` slots of the empty queue where the gathering's move puts a
  // close's `n` orders, with the notes that move leaves; the first slot.
  [[gnu::always_inline]] TradeOrder* OpenEmptyQueue(std::int32_t n, std::int32_t bar);
  // Drafts a steady side's exits, and remembers those that its close placed
  // through a gathering of its own, from the gathered orders.
  void DraftSteadyExits(std::int32_t signalStep, std::int32_t bar, std::int32_t side);
  // The slot of the queue where the entry of a flat market's close goes when
  // no order of the bar is queued yet, as QueueOrder would place it, taken
  // for the entry to be written into; nullptr (and nothing changed) otherwise.
  // The entry's action, kind and price place the other side's entry of the
  // close beside the first (FlatPairSlot).
  TradeOrder* FlatEntrySlot(std::int32_t bar, std::int32_t action, std::int32_t priceKind, double price);
  // The slot of the entry of a flat close's second side, placed beside its
  // partner, the other side's entry of the close, as QueueOrder would place
  // it; nullptr (and nothing changed) where that is not seen at a glance.
  TradeOrder* FlatPairSlot(std::int32_t bar, std::int32_t action, std::int32_t priceKind, double price);
  // One side's entry of a close.
  void PlaceEntry(std::int32_t bar, std::int32_t side, std::int32_t checkStopEntry, std::int32_t checkLimitEntry);
  // EntryPricerOf's body, inlined into the placement.
  EntryPricer MakeEntryPricer(std::int32_t side, std::int32_t checkStopEntry, std::int32_t checkLimitEntry) const;
  // Notes, per side, whether its exits depend on nothing but the entry and
  // stop prices: protective stops and money or percent targets without a price
  // band; whether its entry bars' exits may be drafted by PlaceEntryBarExits;
  // and the orders of its list the exits' drafting acts on.
  bool FindSteadySides();
  // Remembers the exits the current market's close drafted for a steady side,
  // where they could be renewed in place.
  void RememberSteadyExits(std::int32_t side, double entry, const ExitDraft* exits, std::int32_t n,
                           std::int32_t bar);
  // Its record of exits that passed its checks, for the current market;
  // kInPlace where `exits` are the record's own.
  template <bool kInPlace = false>
  [[gnu::always_inline]] void WriteSteadyExits(SteadyExits& s, std::int32_t side, double entry,
                                               const ExitDraft* exits, std::int32_t n);
  // Whether a gathering at this close would be under way or could begin with
  // none of the market's orders of the bar to gather; false where that is not
  // known at a glance.
  [[gnu::always_inline]] bool NothingToGather(std::int32_t bar) const;
  bool Cancelled(std::int32_t* success);
  // Whether the cancel event is set, looked at inline without passing the
  // stop on: a step that finds it set leaves the orders to the general
  // pass, which stops at its own look.
  bool CancelSet() const {
    const platform::Event* cancel = run_.cancelEvent;
    return cancel != nullptr && cancel->IsSet();
  }
  // Whether `bar` of the current market is the last of its session.
  bool SessionEndsAt(const MarketData& market, std::int32_t bar) const;
  // The parts of ProcessOrders past its look at the step's work, kept out of
  // line so that the many steps that reach no order return from a short call:
  // the drop of the market's expired orders alone, and the pass that tries them.
  [[gnu::noinline]] void DropExpired(std::int32_t bar);
  [[gnu::noinline]] void TryOrders(const MarketData& market, std::int32_t step, std::int32_t bar,
                                   std::int32_t* success);
  // What the current market's orders need at a step: nothing, only the
  // expired ones dropped, or to be tried. Inlined into the step's one look
  // at its orders: most steps end with its look at the market's band.
  // kStepHeldExits: a step outside the band of the exits a lone market's run
  // of held bars left, all the queue holds where no order changed since
  // (TakeHeldBand), for TryHeldExits to try.
  static constexpr std::int32_t kStepNone = 0, kStepExpired = 1, kStepTry = 2, kStepHeldExits = 3;
  [[gnu::always_inline]] std::int32_t StepWork(std::int32_t step, std::int32_t bar);
  void PlaceInQueue(const TradeOrder& order);
  // Where an entry of a flat market's close may be written instead of being
  // queued: the first of the market's orders at the queue's end that expire
  // before its next bar, when the entry would go behind every order that
  // stays (after `partner`, the last of them, where it has one); -1 where it
  // has to be queued.
  std::int32_t StandingEntrySlot(const TradeOrder& order, std::int32_t partner) const;
  // The first of the market's orders at the queue's end that expire by the
  // close of `bar`, where the entries placed in place are renewed; -1 none.
  [[gnu::always_inline]] std::int32_t ExpiringTail(std::int32_t market, std::int32_t bar) const;
  void MoveBatchIntoQueue();
  void QueueInBatch(const TradeOrder& order);
  // Drops the current market's expired orders and its market orders for the
  // open only, none of which lies ahead of `from`.
  void PurgeOpenOnly(std::int32_t bar, std::int32_t from = 0);

  // Per market, the band of step prices that reach none of its pending
  // orders at a bar, and whether it has expired orders or orders tried at the
  // close. Gathered by a step that reaches none of its orders and known until
  // they change; a step in the band needs no look at the queue.
  struct OrderLevels {
    std::int32_t bar = -1;  // the bar they are of; -1 when to be worked out
    bool expired = false, atClose = false;
    bool heldExits = false;  // noted by TakeHeldBand, unless the queue changed since
    // Step prices strictly between these are clear of every stop and limit
    // by more than the reach tolerance and any rounding.
    double low = 0.0, high = 0.0;
  };
  static constexpr std::int32_t kLevelMarkets = 8;  // markets beyond are looked at order by order
  // The step's work found order by order, gathering the band into `levels` on the way (kGather).
  template <bool kGather = true>
  std::int32_t GatherLevels(OrderLevels* levels, std::int32_t step, std::int32_t bar);
  // A market's orders were added, removed or changed here; the queue's bounds
  // are noted so that a change made elsewhere is seen as one to every market.
  void OrdersChanged(std::int32_t market) {
    if (market >= 0 && market < kLevelMarkets) levels_[static_cast<std::size_t>(market)].bar = -1;
    levelsFront_ = ws_.PendingOrders.front;
    levelsBack_ = ws_.PendingOrders.back;
  }
  // Whether an order's market has closed a bar at or after the order's fill
  // bar and has a bar still to come, which drops it unseen.
  bool Dead(const TradeOrder& x) const {
    const std::int32_t m = x.marketIndex;
    if (m < 0 || m >= kLevelMarkets) return false;
    const std::int32_t closed = closedBar_[static_cast<std::size_t>(m)];
    return closed >= 0 && x.fillBar <= closed && closed < ws_.MarketStates.items[m].lastBar;
  }
  void NoteQueued(std::int32_t market, std::int32_t signalBar) {
    if (market >= 0 && market < kLevelMarkets)
      queuedBar_[static_cast<std::size_t>(market)] =
          std::max(queuedBar_[static_cast<std::size_t>(market)], signalBar);
  }

  GPGenome& g_;
  EvalWorkspace& ws_;
  const GPMarkets& markets_;
  const RunContext& run_;
  LentStorage<GPArray<TradeData>>* tradeLoan_ = nullptr;
  std::int32_t stopIndex_[2] = {-1, -1};  // the sides' protective stops
  const GPOrder* stops_[2] = {nullptr, nullptr};
  std::int32_t usesProtectiveStop_ = 0;
  // The free slots a close's gathering asks of the queue (BeginClosePlacement's
  // `most`); past the gathering's own room, more than any queue has.
  std::int32_t closeRoom_ = 0;
  bool severalMarkets_ = false;  // a lone market's queue holds no other market's order to look for
  // Whether a lone market's entry bar exits, written into the empty queue,
  // stand as the keeping of a held run begun at the next bar asks (the
  // switches of both writing and keeping on).
  bool entryExitsKeepable_ = false;
  bool fillLoneEntries_ = false;  // FillLoneEntry's switches on
  // The current market's orders of the closing bar, in queue order, while they are gathered.
  static constexpr std::int32_t kBatchRoom = 24;
  struct CloseBatch {
    bool active = false;
    bool queued = false;  // an order was queued: the orders are moved at the end
    bool sorted = false;  // exits ahead of entries, as after an order is queued
    std::int32_t bar = 0;
    std::int32_t count = 0;
    std::int32_t gathered = 0;  // of them found in the queue
    std::int32_t exits = 0;     // of them exits, when sorted
    std::int32_t room = 0;  // free slots of the queue left for the gathered orders
    std::array<TradeOrder, kBatchRoom> orders;
  } batch_;
  // Per market (the first kLevelMarkets): the band of its quiet step prices,
  // and the queue's bounds after the last change made here.
  std::array<OrderLevels, kLevelMarkets> levels_{};
  std::int32_t levelsFront_ = 0, levelsBack_ = -1;
  std::array<double, 2> heldBand_{};  // NoteHeldBand's low and high
  // Where a step's look found the current market's first expired order.
  std::int32_t expiredFrom_ = 0;
  // Per market, the latest signal bar of the orders queued here: a close
  // later than it finds none of the market's orders of its own bar queued.
  std::array<std::int32_t, kLevelMarkets> queuedBar_{};
  // Per market, the last bar whose close began a placement; -1 before the
  // first. A close that renews
  // its exits in place or places nothing leaves it behind, which only makes
  // fewer orders look dead.
  std::array<std::int32_t, kLevelMarkets> closedBar_{};
  // Per market and side, the last money or percent target's rounded price and
  // what it was worked out from: the same entry gives the same price.
  struct TargetMemo {
    const GPOrder* order = nullptr;
    std::uint64_t entryBits = 0;
    double price = 0.0;
  };
  std::array<std::array<TargetMemo, 2>, kLevelMarkets> targets_{};
  double RememberedTargetPrice(const GPOrder& order, const MarketTerms& t, std::int32_t at, bool isLong,
                               double entry);
  // Per market, the exits its last close drafted for a steady side, in queue
  // order, and the prices they came from: a later close of a position with the
  // same entry and stop prices, past its entry bar, drafts the same again.
  struct SteadyExits {
    std::int32_t side = -1;  // none remembered
    // The entry bar whose close wrote them into the empty queue, where the
    // held run's keeping may take them as that writing left them (-1 none).
    std::int32_t placedBar = -1;
    std::uint64_t entryBits = 0, stopBits = 0;
    std::int32_t count = 0;
    std::array<ExitDraft, 2> exits{};  // a stop and a target at most
    // The last close that renewed them, -1 none since they were drafted, and
    // the queue's bounds it left.
    std::int32_t renewedBar = -1, front = 0, back = -1;
  };
  std::array<SteadyExits, kLevelMarkets> steady_{};
  bool steadySide_[2] = {false, false};
  // Per side, whether its order list fits the drafts and holds one
  // protective stop and one money or percent target at most, not neither,
  // and the switches allow it: PlaceEntryBarExits may take its entry bars.
  // Where they are in the list (-1 none), and whether the target comes
  // first: the drafts follow the list.
  bool entryBarDrafts_[2] = {false, false};
  struct EntryBarExits {
    std::int32_t stop = -1, target = -1;
    bool targetFirst = false;
  };
  std::array<EntryBarExits, 2> entryBarExits_{};
  // Per side, the orders of its list the exits' drafting acts on, in list
  // order (entries and the kinds it passes over left out), found once per
  // walk: the drafting then steps over these alone. A list too long for the
  // room keeps them in storage of its own, given room for the whole order
  // list before the first Add (FindSteadySides).
  struct DraftedOrders {
    static constexpr std::int32_t kRoom = 16;
    std::array<const GPOrder*, kRoom> room{};
    GPArrayF<const GPOrder*> more;
    // Where they are: the room or `more` (no copies, which would point at the original's room).
    const GPOrder* const* items = nullptr;
    std::int32_t count = 0;
    DraftedOrders() = default;
    DraftedOrders(const DraftedOrders&) = delete;
    DraftedOrders& operator=(const DraftedOrders&) = delete;
    void Clear() { count = 0; }
    void Add(const GPOrder* order) {
      if (count < kRoom) {
        room[static_cast<std::size_t>(count)] = order;
      } else {
        if (count == kRoom) std::copy(room.begin(), room.end(), more.items);
        more.items[count] = order;
      }
      ++count;
      items = count > kRoom ? more.items : room.data();
    }
  };
  std::array<DraftedOrders, 2> drafted_;
};

#include "eval/TradeSimulationInline.h"
