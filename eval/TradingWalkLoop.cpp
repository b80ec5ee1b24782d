#include "eval/TradingWalk.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "eval/AppendInPlace.h"
#include "eval/TradeSimulation.h"
#include "rules/CalendarNodes.h"

namespace {

constexpr std::int32_t kFriday = 5;  // day of week of a date, 0 = Sunday

// What the queue holds of the market at `bar`: none of its orders, only
// orders expired before it, or an order still pending.
enum class QueuedOfMarket { None, Expired, Pending };
QueuedOfMarket QueuedOf(const GPQueueF<TradeOrder>& q, std::int32_t market, std::int32_t bar) {
  QueuedOfMarket held = QueuedOfMarket::None;
  // From the back: a pending order is mostly an entry its last close placed there.
  for (std::int32_t i = q.back; i >= q.front; --i) {
    if (q.items[i].marketIndex != market) continue;
    if (q.items[i].fillBar >= bar) return QueuedOfMarket::Pending;
    held = QueuedOfMarket::Expired;
  }
  return held;
}

}  // namespace

// Whether the run was stopped, timed out or cancelled, asked where the walk
// may end between bars.
bool TradingWalk::StopAsked() {
  return stopped || RunContext::Cleared(continueFlag) || CancelCheck();
}

// Whether every bar of the market up to its last has its path.
bool TradingWalk::EveryBarHasPath(std::int32_t market, const MarketData& m, const CalcData& c) {
  return market < pathsKnown ? everyPath[static_cast<std::size_t>(market)] : PathEveryBar(m, c.lastBar);
}

// The walk over the merged bars. Compiled apart for a lone market
// (kLone), whose merged bars are all its own: the loop then reads no
// market index, and the tests that only several markets can pass fall away.
// Marked hot, which places both forms in the hot part of the program's code
// apart from the rest: it measured fewer instruction cache misses there.
template <bool kLone, bool kApart>
[[gnu::hot]] void TradingWalk::WalkBars() {
  // The walk's state that the loop reads at every bar, held in locals: a
  // member would be read afresh after each call the loop makes.
  EvalWorkspace& ws = this->ws;
  const GPArrayF<SortedBars>& bars = this->bars;
  const GPMarkets& markets = this->markets;
  const std::int32_t n = this->n;
  const bool skipQuiet = this->skipQuiet;
  const bool briefRunEnds = this->briefRunEnds, briefRunEndsOfEach = this->briefRunEndsOfEach;
  const bool passEntries = this->passEntries;
  const bool endOfDay = this->endOfDay, endOfWeek = this->endOfWeek;
  const bool readsWhileHeld = this->readsWhileHeld, longsTraded = this->longsTraded;
  const bool shortsTraded = this->shortsTraded;
  const bool longExitAtMarket = this->longExitAtMarket, shortExitAtMarket = this->shortExitAtMarket;
  const EntryWindow window = this->window;
  const bool networkFilter = this->networkFilter, limitPerDay = this->limitPerDay;
  const std::int32_t mostPerDay = this->mostPerDay;
  const bool bothMarketEntries = this->bothMarketEntries;
  const std::int32_t checkStop[2] = {this->checkStop[0], this->checkStop[1]};
  const std::int32_t checkLimit[2] = {this->checkLimit[0], this->checkLimit[1]};
  // Bars to go to the walk's next poll for a stop, the one that polls
  // counted: tested as it comes to 0, which the decrement itself tells.
  std::int32_t untilPoll = 1;
  // A lone market's records, found once: they stay where they are through the walk.
  // The lone market: 0 but for one of several markets walked alone, where
  // it is read once (a form apart, as a known 0 keeps a register free).
  const std::int32_t lone = kApart ? this->lone : 0;
  QuietRun* const loneQuiet = kLone ? ws.QuietRuns.items + lone : nullptr;
  CalcData* const loneState = kLone ? ws.MarketStates.items + lone : nullptr;
  const MarketData* const loneMarket = kLone ? &markets.GetMarket(lone) : nullptr;
  // The first few markets' data, found once: the walk moves none of them.
  std::array<const MarketData*, 8> marketData{};
  const std::int32_t dataKnown = kLone ? 0 : std::min(n, static_cast<std::int32_t>(marketData.size()));
  for (std::int32_t i = 0; i < dataKnown; ++i) marketData[static_cast<std::size_t>(i)] = &markets.GetMarket(i);
  const MarketClock* const loneClock = kLone ? ws.Clocks.items + lone : nullptr;
  // Its session's end, and whether its bars keep sessions at all (as
  // LastBarOfSession reads them): its terms stay as the run set them.
  const bool loneSessions = kLone && LastBarOfSession(ws.Terms.items[lone], ws.Terms.items[lone].sessionEnd);
  const std::int32_t loneSessionEnd = kLone ? ws.Terms.items[lone].sessionEnd : 0;
  // Whether every bar of the lone market up to its last has its path (the same all walk).
  const bool lonePath = kLone && lone < pathsKnown && everyPath[static_cast<std::size_t>(lone)];
  // Its day and time codes and its bars' dates, which nothing in the walk writes either.
  const std::int32_t* const loneDays = kLone ? loneClock->date.items : nullptr;
  const std::int32_t* const loneTimes = kLone ? loneClock->time.items : nullptr;
  const platform::DateTime* const loneDates = kLone ? loneMarket->dates.items : nullptr;
  // Its signal rows, which nothing in the walk writes (read with one compare):
  // the entry rows of the sides traded, which its quiet runs read, and the
  // exit rows read at a close, empty where the side does not exit at market
  // or is not traded (the read itself then gives 0, without the flags).
  auto loneRow = [&](const ConditionSeries& series, bool read) {
    return kLone && read ? SignalRow(series, lone).Counted() : SignalRow();
  };
  const SignalRow loneQuietRows[2] = {loneRow(ws.LongEntrySeries, longsTraded),
                                      loneRow(ws.ShortEntrySeries, shortsTraded)};
  const SignalRow loneExitRows[2] = {loneRow(ws.LongExitSeries, longExitAtMarket && longsTraded),
                                     loneRow(ws.ShortExitSeries, shortExitAtMarket && shortsTraded)};
  // Whether its walked bars may take their paths without the look at their
  // bounds: below, only those up to its last, and none lies before its first.
  // Taken as the bars below the end of that stretch, past its last bar
  // (which the walk does not move), or 0 where none may: one unsigned
  // compare, which a bar before 0 fails too, asks both.
  const std::uint32_t loneFillEnd =
      kLone && lonePath && loneMarket->symbol.SymbolType != kSymbolCustomIndicator && loneState->firstBar >= 0 &&
              loneState->lastBar >= 0
          ? static_cast<std::uint32_t>(loneState->lastBar) + 1
          : 0;
  auto pathEveryBarOf = [&](std::int32_t market, const MarketData& m, const CalcData& c)
                            __attribute__((always_inline)) {
    return kLone ? lonePath : EveryBarHasPath(market, m, c);
  };
  // The merged bars, which nothing in the walk changes.
  const SortedBars* const merged = bars.items;
  const std::int32_t count = bars.count;
  for (std::int32_t e = 0; e < count; ++e) {
    const SortedBars entry = merged[e];
    const std::int32_t market = kLone ? lone : entry.market;
    QuietRun& quiet = kLone ? *loneQuiet : ws.QuietRuns.items[market];
    // Read once: up to the bar's look at its run below, only the run's
    // keeping, which goes on to the next entry, moves it on.
    const std::int32_t runNext = quiet.next;
    if (entry.bar == runNext && entry.bar < quiet.end) {
      ws.TradeClosed = 0;
      ws.CurMarket = market;
      // Only a quiet run's bars come one by one: a held run's are passed at once.
      ++quiet.next;
      // A cancel or time-out still ends the walk within a thousand bars.
      if ((++skipped & 1023) != 0) continue;
      if (StopAsked()) break;
      continue;
    }
    // A stop from outside is polled at every sixteenth bar that gets this
    // far, the first of them: a cancel or time-out asked before the walk
    // ends it at once, one asked during it within a few walked bars or
    // at the walk's end.
    if (--untilPoll == 0) {
      untilPoll = 16;
      if (StopAsked()) break;
    }
    ws.TradeClosed = 0;
    if (!kLone && ws.InvalidFlags[market] != 0) continue;
    CalcData& c = kLone ? *loneState : ws.MarketStates.items[market];
    if (entry.bar < c.firstBar) continue;
    ws.CurMarket = market;
    const std::int32_t bar = entry.bar;
    const MarketData& m = kLone                ? *loneMarket
                          : market < dataKnown ? *marketData[static_cast<std::size_t>(market)]
                                               : markets.GetMarket(market);
    // A lone market's held run ends on the first bar that leaves its exits'
    // band or is due an entry: the same look at that bar would find it so.
    bool heldRunEndsHere = false;
    // Whether that run's band is taken below (TakeHeldBand).
    bool bandTaken = false;
    if (runNext >= 0) {
      heldRunEndsHere = (kLone || n == 1) && quiet.exits > 0 && runNext == bar && quiet.end == bar;
      bandTaken = heldRunEndsHere;
      if (briefRunEnds) {
        EndRun<true>(market, c, m, quiet, kLone ? *loneClock : ws.Clocks.items[market]);
      } else {
        if (!kLone && briefRunEndsOfEach && EveryBarHasPath(market, m, c) &&
            m.symbol.SymbolType != kSymbolCustomIndicator)
          EndRun<true>(market, c, m);
        else
          EndQuietRun(market, c, m);
      }
      // Its exits, their bars moved on to it and nothing else queued, are
      // the band that the bar's first step would gather from the queue.
      if (heldRunEndsHere) sim.TakeHeldBand(bar, market);
    }
    // A lone market's held bar asks first whether it begins a run of held
    // bars: the looks below, at the queue, for quiet runs and for entry bars
    // to pass, are a flat market's, and change nothing for a held one.
    // (The run's end asked first: a bar that ends one would pass the rest.)
    if ((kLone || n == 1) && !heldRunEndsHere && MayBeginHeldRun(c, bar)) {
      const std::int32_t passed = BeginHeldRun<kLone, kApart>(e, market, c, m, bar);
      if (passed > 0) {
        e += passed - 1;
        skipped += passed;
        continue;
      }
    }
    // A flat market with none of its orders queued may begin a quiet run.
    const QueuedOfMarket queued = skipQuiet && c.position == kFlat ? QueuedOf(ws.PendingOrders, market, bar)
                                                                   : QueuedOfMarket::Pending;
    if (queued == QueuedOfMarket::None && success != 0 && bar < c.lastBar && pathEveryBarOf(market, m, c)) {
      // Where the signals alone decide, the lone market's run ends at the next one.
      const std::int32_t end = kLone && signalsFree ? NextSignalBar(loneQuietRows[0], loneQuietRows[1], bar, c.lastBar)
                                                    : QuietEnd(market, c, m, bar, kLone ? loneQuietRows : nullptr);
      if (end > bar) {
        // What the bar's first step would do to an empty queue.
        if (ws.PendingOrders.IsEmpty()) ws.PendingOrders.front = 0, ws.PendingOrders.back = -1;
        // A lone market's bars follow one another with nothing in between:
        // the run's bars are passed over at once (the walk polls for a
        // stop at every sixteenth bar it takes one by one, and at its end).
        const std::int32_t k = end - bar;
        const std::int32_t passed =
            (kLone || n == 1) && e + k <= count && merged[e + k - 1].bar == end - 1 ? k : 1;
        quiet = QuietRun{bar, bar + passed, end};
        skipped += passed;
        e += passed - 1;
        continue;
      }
    }
    using Work = TradeSimulation::BarOrderWork;
    Work work = Work::Try;
    std::int32_t firstStep = 0;  // where the steps' tries begin
    bool workKnown = false;
    if (passEntries && c.position == kFlat && queued == QueuedOfMarket::Pending && success != 0 &&
        bar < c.lastBar && pathEveryBarOf(market, m, c) && m.symbol.SymbolType != kSymbolCustomIndicator) {
      // A bar that reaches one of the market's orders begins no pass: the
      // look at its path, which its walk takes anyway, tells so first. (The
      // bar lies before the market's last, up to which every bar has its
      // path: taken without the look at its bounds.)
      if (kLone && bar >= 0)
        m.FillIntrabarPath(bar, c.barPath.data());
      else
        m.GetIntrabarPath(bar, c.barPath.data());
      work = sim.OrderWorkOnBar(bar);
      workKnown = true;
      const std::int32_t passed = work == Work::Try ? 0 : PassFlatEntries(e, market, c, m, bar);
      if (passed > 0) {
        e += passed - 1;  // the walk polls for a stop at the bars it takes one by one
        continue;
      }
    }

    if (!workKnown) {  // a known work was found on the path already taken
      // Where the lone market's every bar up to its last has its path, without the look at the bar's bounds.
      if (kLone && static_cast<std::uint32_t>(bar) < loneFillEnd)
        m.FillIntrabarPath(bar, c.barPath.data());
      else
        m.GetIntrabarPath(bar, c.barPath.data());
    }
    c.prevBarDate = c.barDate;
    c.barTime = kLone ? loneTimes[bar] : ws.Clocks.items[market].time.items[bar];
    c.barDate = kLone ? loneDays[bar] : ws.Clocks.items[market].date.items[bar];
    c.barDateTime = kLone ? loneDates[bar] : m.dates.items[bar];
    if (c.barDate != c.prevBarDate) c.entriesToday = 0;

    // Most bars reach none of the market's orders: their steps need not try
    // them, and after the first step drops the expired ones nothing is left to do.
    if (!workKnown && skipQuiet && success != 0) {
      if (bandTaken) {
        work = sim.HeldBandWork(firstStep, c);
      } else if (!ws.PendingOrders.IsEmpty()) {
        if (work == Work::Try) [[likely]]
          work = sim.OrderWorkOnBar(bar);
      } else {
        // No order at all: the steps would only set the empty queue back to its start.
        ws.PendingOrders.front = 0, ws.PendingOrders.back = -1;
        work = Work::None;
      }
    }
    // A step with nothing to try changes nothing but the step prices, which the next step sets.
    const std::int32_t afterFirst = work == Work::Try ? 1 : 3;
    // Nor do the steps before the first that may reach one (firstStep), which are passed by.
    std::int32_t step = work == Work::None ? 3 : 0;
    if (firstStep > 0) [[unlikely]]
      step = firstStep;
    for (; step < 4; step = step == 0 ? afterFirst : step + 1) {
      c.prevStepPrice = step == 0 ? c.stepPrice : c.barPath[static_cast<std::size_t>(step - 1)];
      c.stepStartPosition = c.position;
      c.stepPrice = c.barPath[static_cast<std::size_t>(step)];
      // Where the session's or week's exit closed the position at once, no order of the market is left.
      std::int32_t closeExit = 0;
      if (step == 3 && c.position != kFlat) {
        // The week's day is worked out from the date, which is at hand; its fields are not.
        if (endOfDay)
          closeExit = sim.CloseAtSessionEnd(m, bar, c.position, kExitEndOfDay, success != 0);
        else if (endOfWeek && indicators::DayOfWeekOf(c.barDate) == kFriday)
          closeExit = sim.CloseAtSessionEnd(m, bar, c.position, kExitEndOfWeek, success != 0);
      }
      if (work == Work::Try || (work == Work::DropExpired && step == 0) || closeExit != 0) {
        sim.ProcessOrders(m, step, bar, &success);
        // A stop from outside is polled between walked bars; within the bar
        // only a fill refused its room (which fails the run and sets the
        // cancel event) ends the steps at once: the steps' tries alone fill.
        if (success == 0 && CancelCheck()) break;
        if (step == 0 && ws.PendingOrders.IsEmpty() && skipQuiet) {
          // The open left nothing to try before the close (mostly an entry
          // filled there), nor at it: the close's try of an empty queue
          // returns at once, and a failed run's asks the cancel again.
          step = 2;
          if (success != 0) work = Work::None;
        } else if (step == 0 && c.position != c.stepStartPosition && work == Work::Try && skipQuiet &&
                   success != 0 && sim.OrderWorkOnBar(bar, 1) == Work::None) {
          // The open filled, and the rest of the path reaches none of the orders left: the steps
          // up to the close would only set prices. (After a later fill the look costs what it spares.)
          work = Work::None;
          step = 2;
        }
      }
      if (step != 3) continue;

      if (c.position != kFlat || ws.TradeClosed != 0) {
        // A lone market's close after a fill of the bar finds the bar noted
        // last: a trade closed on it, or one entered on it (no close since
        // has counted a bar of it), but for an entry refused its trade's
        // room, which has failed the run.
        const bool noted = (kLone && (ws.TradeClosed != 0 || c.barsInTrade == 0)) ||
                           (ws.BarPositions.count > 0 &&
                            ws.BarPositions.items[ws.BarPositions.count - 1].market == market &&
                            ws.BarPositions.items[ws.BarPositions.count - 1].bar == bar);
        if (!noted) AppendInPlace(ws.BarPositions, BarPosInfo{market, bar, ws.OpenTrade[market], -1, -1});
      }
      // A lone market reads the rows of its sides traded (its quiet runs'), an untraded side's empty.
      if constexpr (kLone) {
        const bool mayEnter = readsWhileHeld || c.position == kFlat;
        c.longEntrySignal = mayEnter ? loneQuietRows[0].AtCounted(bar) : 0;
        c.shortEntrySignal = mayEnter ? loneQuietRows[1].AtCounted(bar) : 0;
        c.longExitSignal = c.position == kLong ? loneExitRows[0].AtCounted(bar) : 0;
        c.shortExitSignal = c.position == kShort ? loneExitRows[1].AtCounted(bar) : 0;
      } else {
        ReadCloseSignals(market, bar, c);
      }
      c.inEntryWindow = window.Open(c.barTime) ? 1 : 0;
      c.lastBarOfSession =
          (kLone ? loneSessions && c.barTime == loneSessionEnd : LastBarOfSession(ws.Terms.items[market], c.barTime))
              ? 1
              : 0;
      sim.UpdateStopSizes(bar);
      const SidesAllowed allowed = networkFilter ? FilterAllows(market, bar, c.stepPrice) : SidesAllowed{};
      const bool longsAllowed = allowed.longs, shortsAllowed = allowed.shorts;
      // Asked only of a side with its signal: most closes have none.
      auto underLimit = [&] { return !limitPerDay || c.entriesToday < mostPerDay || c.lastBarOfSession != 0; };
      const bool enterLong = c.longEntrySignal != 0 && c.inEntryWindow != 0 && longsAllowed && underLimit();
      const bool blocked = bothMarketEntries && c.longEntrySignal != 0 && longsAllowed;
      const bool enterShort =
          !blocked && c.shortEntrySignal != 0 && c.inEntryWindow != 0 && shortsAllowed && underLimit();
      // Without an entry the exits gather on their own, as they would here.
      const bool gathering = (enterLong || enterShort) && sim.BeginClosePlacement(bar, market, c);
      if (enterLong || enterShort) sim.PlaceEntryOrders(bar, enterLong, enterShort, checkStop, checkLimit);
      if (c.position != kFlat) sim.PlaceExitOrders(3, bar, c.position, c);
      if (gathering) sim.EndClosePlacement();
      ++c.barsInTrade;
    }
    if (stopped) break;

    if (bar == c.lastBar) {
      TradePosInfo& end = g.EndPositions[market];
      end.date = m.dates.items[bar];
      if (c.position != kFlat) {
        end.position = c.position;
        end.entryPrice = c.position == kLong ? c.longEntryPrice : c.shortEntryPrice;
        end.market = market;
        const double close = m.close.items[bar];
        sim.ClosePosition(close, close, kExitAtMarket, 3, bar);
        const std::int32_t t = ws.OpenTrade[market];
        if (t >= 0) g.Results.metrics[ResultAllSegs].trades[t].isOpen = 1;
      }
    }
  }
}

template void TradingWalk::WalkBars<true>();
template void TradingWalk::WalkBars<false>();
template void TradingWalk::WalkBars<true, true>();
