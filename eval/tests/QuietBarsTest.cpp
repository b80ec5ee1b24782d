// The walk passes over the bars of a flat market on which nothing can happen
// and over a held market's bars that reach none of its kept exits, and a flat
// market's entries take the places of its expiring orders; the results pass
// takes the open bars of a trade in runs, and each set's statistics take its
// trades and its lists' spreads in one pass. Random strategies run with these
// switched on and off must give the same trades, statistics, equity, end
// positions and orders for the next bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/SharedGlobals.h"
#include "eval/MarketBarMerge.h"
#include "eval/SimulateTrades.h"
#include "eval/tests/EvalFixture.h"
#include "eval/tests/RandomRuns.h"
#include "platform/Allocation.h"
#include "results/MetricIds.h"

using namespace eval_test;

namespace {

GPOrder Amount(GPOrderType type, std::int32_t side, double amount, double second = 0.0) {
  GPOrder o = Order(type, side, amount);
  o.secondAmount = second;
  return o;
}

// One side's orders: an entry of the drawn kind, then some of the exits;
// with `steady`, only stops and targets that stay where the entry put them,
// and with `sessionEnd` an exit at the session's or week's end after them.
GPArray<GPOrder> RandomOrders(std::mt19937& rng, std::int32_t side, bool steady = false, bool sessionEnd = false) {
  const GPOrderType entries[] = {kEnterAtMarket, kEnterOnStopMoney, kEnterOnStopPercent, kEnterAtLimitMoney,
                                 kEnterAtLimitPercent};
  GPArray<GPOrder> orders;
  orders.Add(Amount(entries[rng() % 5], side, 5.0 + rng() % 20));
  auto maybe = [&](GPOrder o) {
    if (rng() % 2 == 0) orders.Add(o);
  };
  if (steady) {
    const bool percent = rng() % 2 == 0;
    orders.Add(percent ? Amount(kProtectiveStopPercent, side, 1.0 + rng() % 6)
                       : Amount(kProtectiveStopMoney, side, 20.0 + rng() % 40));
    maybe(rng() % 2 == 0 ? Amount(kExitAtTargetPercent, side, 2.0 + rng() % 8)
                         : Amount(kExitAtTargetMoney, side, 30.0 + rng() % 60));
    if (sessionEnd) orders.Add(Order(rng() % 3 == 0 ? kExitEndOfWeek : kExitEndOfDay, side));
    return orders;
  }
  maybe(Amount(kProtectiveStopMoney, side, 20.0 + rng() % 40));
  maybe(Amount(kExitAtTargetMoney, side, 30.0 + rng() % 60));
  maybe(Amount(kTrailingStopMoney, side, 10.0, 50.0));
  GPOrder bars = Order(kExitAfterBars, side);
  bars.node1.param1 = 2 + static_cast<std::int32_t>(rng() % 10);
  maybe(bars);
  maybe(Order(kExitAtMarket, side));
  maybe(Order(rng() % 2 == 0 ? kExitEndOfDay : kExitEndOfWeek, side));
  return orders;
}

struct Case {
  const char* name;
  std::vector<std::array<int, 3>> markets;  // days, bars a day, minutes between bars
  enum Last { kTraded, kCurve, kSecondSeries } last = kTraded;  // what the last market is
  bool steady = false;  // only exits that stay where the entry put them
  bool sessionEnd = false;  // with them, an exit at the session's or week's end
  // The second market's point value where not 0: below one, its trades'
  // excursions are taken bar by bar, not held as their bars' extremes.
  double pointValue = 0.0;
  // Days every date is moved by: before 1900 the month finder keeps no span
  // of days for a month, and finds each date's month from its fields.
  double shiftDays = 0.0;
  bool anyTime = false;  // entries at any time of day, any number a day
};

// The run's markets made ready: their span from the first start to the last
// end, and their bars merged.
void MergeMarkets(GPMarkets& markets, GPArrayF<SortedBars>& bars) {
  markets.UpdateIncluded();
  markets.startDate = markets.markets[0].startDate;
  markets.endDate = markets.markets[0].endDate;
  for (const MarketData& m : markets.markets) {
    if (m.startDate < markets.startDate) markets.startDate = m.startDate;
    if (m.endDate > markets.endDate) markets.endDate = m.endDate;
  }
  SortMarketBars(bars, markets);
}

// The record fields of each market that the walk carries from bar to bar.
std::vector<double> Records(const EvalWorkspace& ws) {
  std::vector<double> v;
  for (const CalcData& c : ws.MarketStates)
    v.insert(v.end(), {static_cast<double>(c.position), static_cast<double>(c.barDate),
                       static_cast<double>(c.prevBarDate), static_cast<double>(c.barTime), c.barDateTime.Value(),
                       c.stepPrice, c.prevStepPrice, static_cast<double>(c.entriesToday),
                       static_cast<double>(c.barsInTrade), c.longStopSize, c.shortStopSize, c.longStopSizeAtClose,
                       c.shortStopSizeAtClose, static_cast<double>(c.inEntryWindow),
                       static_cast<double>(c.lastBarOfSession), static_cast<double>(c.longEntrySignal),
                       static_cast<double>(c.shortEntrySignal), static_cast<double>(c.longExitSignal),
                       static_cast<double>(c.shortExitSignal), static_cast<double>(c.stepStartPosition),
                       c.barPath[0], c.barPath[1], c.barPath[2], c.barPath[3]});
  return v;
}

// Each shortcut's switch and the way below that clears it alone; those
// marked are also cleared in the plain way 0.
struct OwnWay {
  bool EvalWorkspace::*flag;
  int way;
  bool offInPlainWay;
};
constexpr OwnWay kOwnWays[] = {
    {&EvalWorkspace::SkipQuietBars, 0, false},
    {&EvalWorkspace::SkipHeldBars, 3, false},
    {&EvalWorkspace::DropExpiredAhead, 4, false},
    {&EvalWorkspace::FillLoneEntries, 5, false},
    {&EvalWorkspace::PassExitsOfFlat, 6, false},
    {&EvalWorkspace::PlaceEntryBarExits, 7, false},
    {&EvalWorkspace::KeepOthersInBlocks, 8, true},
    {&EvalWorkspace::RequeueHeldDirectly, 9, false},
    {&EvalWorkspace::PlaceEntryExitsAhead, 10, false},
    {&EvalWorkspace::FillEntriesAmongOthers, 11, false},
    {&EvalWorkspace::PassFlatEntryBars, 12, true},
    {&EvalWorkspace::CloseSessionEndsDirectly, 13, true},
    {&EvalWorkspace::WalkReachedEntryBars, 14, false},
    {&EvalWorkspace::BriefRunEnds, 16, false},
    {&EvalWorkspace::DeferHeldExitWrites, 17, false},
    {&EvalWorkspace::QuietRunEndsDue, 18, false},
    {&EvalWorkspace::SkipIdleSteps, 19, true},
    {&EvalWorkspace::HeldBandAtRunEnd, 20, false},
    {&EvalWorkspace::HoldRunSetFigures, 21, false},
    {&EvalWorkspace::ShareRunPartEquity, 22, false},
    {&EvalWorkspace::SeekHeldRunEnds, 23, false},
    {&EvalWorkspace::NoteWalkedCloses, 24, false},
    {&EvalWorkspace::HoldMarketRunSetFigures, 25, false},
    {&EvalWorkspace::FewMarketPasses, 26, true},
    {&EvalWorkspace::SkipStepsAfterOpen, 27, true},
    {&EvalWorkspace::CutOwnDeadOrders, 28, false},
    {&EvalWorkspace::QuickOpenBars, 29, false},
    {&EvalWorkspace::SkipRefusedRunStarts, 30, false},
    {&EvalWorkspace::QuickMonthTurns, 31, false},
    {&EvalWorkspace::TryHeldExitsDirectly, 32, true},
    {&EvalWorkspace::HeldRunsTakeOwnSteps, 33, false},
    {&EvalWorkspace::HeldRunsByClocks, 34, false},
    {&EvalWorkspace::RingOverQuietStarts, 35, false},
    {&EvalWorkspace::TradeExtremesFromRuns, 36, false},
    {&EvalWorkspace::HeldBandWorkAtRunEnd, 37, false},
    {&EvalWorkspace::EndPassesOnceFlat, 38, true},
    {&EvalWorkspace::EmptiedOpensReachNone, 39, false},
    {&EvalWorkspace::TryStepsLeavingBand, 40, true},
    {&EvalWorkspace::RenewRefusedHeldExits, 41, false},
    {&EvalWorkspace::DropWholeExpiredQueue, 42, false},
    {&EvalWorkspace::CloseUpHeldExits, 43, false},
    {&EvalWorkspace::LengthsBoundedByRun, 44, false},
    {&EvalWorkspace::RiderTimeFromPass, 45, false},
    {&EvalWorkspace::PairedProfitLists, 46, false},
    {&EvalWorkspace::HeldRunsKnowSideMonths, 47, false},
    {&EvalWorkspace::RunTradeCountedBefore, 48, false},
    {&EvalWorkspace::FlatBarsReachNone, 49, false},
    {&EvalWorkspace::HeldExitsKnownAlone, 50, false},
    {&EvalWorkspace::ScanBracketedBars, 51, false},
    {&EvalWorkspace::RequeuedBandAtRunEnd, 52, false},
    {&EvalWorkspace::TradeExtremesFromMarketRuns, 53, false},
    {&EvalWorkspace::TradeRunsAmongMarkets, 54, false},
    {&EvalWorkspace::ChunksByLastNote, 55, false},
    {&EvalWorkspace::HeldExitsKnownAloneBeforeOthers, 56, false},
    {&EvalWorkspace::HoldTradesFromEntries, 57, false},
    {&EvalWorkspace::HeldRunsTurnMonths, 58, false},
    {&EvalWorkspace::LoneMarketLoop, 59, false},
    {&EvalWorkspace::DayStartsByPlace, 60, false},
    {&EvalWorkspace::PlaceFlatEntriesAtPassPrices, 61, false},
    {&EvalWorkspace::HeldRunsTakeEntryBarExits, 62, false},
    {&EvalWorkspace::HeldRunsKeepFloors, 64, false},
    {&EvalWorkspace::MarketEntryBarsTried, 65, false},
    {&EvalWorkspace::KeepSpanDays, 66, false},
    {&EvalWorkspace::DropDeadHeldExits, 67, false},
    {&EvalWorkspace::NotesByMarketTurns, 69, false},
};

// Each shortcut's counter and the ways in which it must stay 0: mostly the
// plain way 0 and the way that clears the shortcut alone.
struct ZeroCounter {
  std::int32_t EvalWorkspace::*count;
  int way, otherWay;
};
constexpr ZeroCounter kZeroCounters[] = {
    {&EvalWorkspace::EntriesRenewed, 0, 0},
    {&EvalWorkspace::OpenBarsTaken, 0, 0},
    {&EvalWorkspace::SetsRidden, 0, 0},
    {&EvalWorkspace::RiderTimesKept, 0, 45},
    {&EvalWorkspace::BarsClosedAfterOpen, 0, 27},
    {&EvalWorkspace::HeldSetEvents, 0, 25},
    {&EvalWorkspace::HeldOwnSteps, 0, 33},
    {&EvalWorkspace::HeldEventsInOrder, 0, 34},
    {&EvalWorkspace::OwnDeadOrdersCut, 0, 28},
    {&EvalWorkspace::QuickOpenBarEvents, 0, 29},
    {&EvalWorkspace::QuickMonthsTurned, 29, 31},
    {&EvalWorkspace::TradeRangesFromRuns, 0, 36},
    {&EvalWorkspace::RefusedRunStartsSkipped, 30, 30},
    {&EvalWorkspace::RingQuietStarts, 0, 35},
    {&EvalWorkspace::PassesEndedOnceFlat, 0, 38},
    {&EvalWorkspace::EntryExitsPlacedAhead, 0, 10},
    {&EvalWorkspace::EntriesFilledAmongOthers, 0, 11},
    {&EvalWorkspace::FlatEntryBarsPassed, 0, 12},
    {&EvalWorkspace::FlatEntryClosesAtPassPrices, 0, 61},
    {&EvalWorkspace::HeldRunsOnEntryBarExits, 0, 62},
    {&EvalWorkspace::SessionEndsClosed, 0, 13},
    {&EvalWorkspace::FlatEntryPartnersPlaced, 0, 15},
    {&EvalWorkspace::HeldExitsDeferred, 9, 17},
    {&EvalWorkspace::LoneEntriesFilled, 0, 5},
    {&EvalWorkspace::ExitsKept, 0, 2},
    {&EvalWorkspace::HeldExitsTried, 0, 32},
    {&EvalWorkspace::RefusedHeldExitsRenewed, 0, 41},
    {&EvalWorkspace::HeldExitsClosedUp, 0, 43},
    {&EvalWorkspace::HeldExitsTakenAlone, 0, 50},
    {&EvalWorkspace::RequeuedBandsTaken, 0, 52},
    {&EvalWorkspace::HeldEventsInOrder, 47, 47},  // the loop that knows the dates in order knows the sides' months
    {&EvalWorkspace::QuickOpenBarEvents, 54, 54},  // only runs of any trades' bars, which take none then
    {&EvalWorkspace::ChunksTakenByLastNote, 0, 55},
    {&EvalWorkspace::HeldExitsTakenAloneBeforeOthers, 0, 56},
    {&EvalWorkspace::HoldsFromEntries, 0, 57},
    {&EvalWorkspace::HeldMonthsTurned, 0, 58},
    {&EvalWorkspace::HeldMonthsTurned, 25, 34},  // only the held loop with its dates in order turns them
    {&EvalWorkspace::LoneMarketWalks, 59, 59},
    {&EvalWorkspace::NotesByTurns, 0, 69},
};

TEST(QuietBars, PassingOverQuietAndHeldBarsAndRenewingEntriesChangesNoResult) {
  const Case cases[] = {
      {"one daily market", {{400, 1, 0}}},
      {"one intraday market", {{40, 13, 30}}},
      {"three markets of different bar sizes", {{40, 13, 30}, {40, 7, 60}, {60, 1, 0}}},
      {"two daily markets", {{300, 1, 0}, {300, 1, 0}}},
      {"a daily market with an equity curve", {{300, 1, 0}, {300, 1, 0}}, Case::kCurve},
      {"a daily market with a second data series", {{300, 1, 0}, {300, 1, 0}}, Case::kSecondSeries},
      {"one daily market, steady exits", {{400, 1, 0}}, Case::kTraded, true},
      {"one intraday market, steady exits", {{40, 13, 30}}, Case::kTraded, true},
      {"three markets of different bar sizes, steady exits", {{40, 13, 30}, {40, 7, 60}, {60, 1, 0}}, Case::kTraded,
       true},
      {"four daily markets, steady exits", {{300, 1, 0}, {300, 1, 0}, {250, 1, 0}, {300, 1, 0}}, Case::kTraded, true},
      {"four daily markets, steady exits, entries at any time",
       {{300, 1, 0}, {300, 1, 0}, {300, 1, 0}, {300, 1, 0}},
       Case::kTraded,
       true,
       false,
       0.0,
       0.0,
       true},
      {"three daily markets, one of a point value below one",
       {{300, 1, 0}, {300, 1, 0}, {300, 1, 0}},
       Case::kTraded,
       false,
       false,
       0.5},
      {"an intraday market among daily ones of different lengths, steady exits",
       {{300, 1, 0}, {60, 13, 30}, {200, 1, 0}, {280, 1, 0}, {300, 1, 0}},
       Case::kTraded,
       true},
      {"one daily market, steady exits and session ends", {{400, 1, 0}}, Case::kTraded, true, true},
      {"one intraday market, steady exits and session ends", {{40, 13, 30}}, Case::kTraded, true, true},
      {"four daily markets before 1900, steady exits",
       {{300, 1, 0}, {300, 1, 0}, {250, 1, 0}, {300, 1, 0}},
       Case::kTraded,
       true,
       false,
       0.0,
       -46000.0},
  };
  std::int64_t passedOver = 0, entriesRenewed = 0, exitsKept = 0, exitsPlaced = 0, heldPassed = 0, openBarsTaken = 0,
               heldSetEvents = 0;
  std::int64_t requeuedHeldPassed = 0, expiredDropped = 0, quietExpiredDropped = 0, expiredDroppedPassed = 0;
  std::int64_t loneEntriesFilled = 0, entryExitsAhead = 0, entriesAmongOthers = 0, flatEntryBarsPassed = 0;
  std::int64_t closesAtPassPrices = 0;
  std::int64_t heldRunsOnEntryBarExits = 0;
  std::int64_t sessionEndsClosed = 0, partnersPlaced = 0, walkedExpiredDropped = 0, setsRidden = 0, riderTimesKept = 0;
  std::int64_t heldExitsDeferred = 0, expiredLeftUncut = 0, closedAfterOpen = 0, ownDeadCut = 0;
  std::int64_t refusedStartsSkipped = 0, refusedStartsSkippedByDefault = 0, quickOpenBarEvents = 0;
  std::int64_t quickMonthsTurned = 0, heldExitsTried = 0, tradeRunEvents = 0;
  std::int64_t refusedRenewed = 0, heldClosedUp = 0, heldTakenAlone = 0, heldTakenBeforeOthers = 0, requeuedBands = 0;
  std::int64_t heldOwnSteps = 0, heldInOrder = 0, ringQuietStarts = 0, rangesFromRuns = 0, passesEnded = 0;
  std::int64_t rangesFromMarketRuns = 0, chunksByLastNote = 0, holdsFromEntries = 0, heldMonthsTurned = 0;
  std::int64_t loneMarketWalks = 0;
  std::int64_t walksApart = 0, notesByTurns = 0;
  for (const Case& c : cases) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
      std::mt19937 rng(seed);
      GPMarkets markets;
      int index = 0;
      for (const auto& [days, perDay, minutes] : c.markets) {
        const std::wstring symbol = L"M" + std::to_wstring(index++);
        markets.markets.Add(WalkMarket(rng, 0, days, perDay, minutes, symbol));
      }
      MarketData& last = markets.markets[markets.markets.count - 1];
      if (c.last == Case::kCurve) last.symbol.SymbolType = kSymbolEquityCurve;
      if (c.last == Case::kSecondSeries) last.dataSeries = 1;
      if (c.pointValue != 0.0) markets.markets[1].symbol.PointValue = c.pointValue;
      if (c.shiftDays != 0.0) {
        for (MarketData& m : markets.markets) {
          for (platform::DateTime& d : m.dates) d = platform::DateTime(d.Value() + c.shiftDays);
          m.startDate = m.dates[0];
          m.endDate = m.dates[m.barCount - 1];
        }
      }
      GPArrayF<SortedBars> bars;
      MergeMarkets(markets, bars);

      GPGenome g = MakeGenome();
      g.LongOrders = RandomOrders(rng, kSideLong, c.steady, c.sessionEnd);
      g.ShortOrders = RandomOrders(rng, kSideShort, c.steady, c.sessionEnd);
      const std::int32_t sides = static_cast<std::int32_t>(rng() % 3);
      for (GPSettings* s : {&g.BuildSettings, &g.CodeSettings}) {
        s->MarketSides = sides;
        s->StopsOnEntryBar = static_cast<std::int32_t>(rng() % 2);
      }
      GPSettings& b = g.CodeSettings;
      b.WaitForExit = static_cast<std::int32_t>(rng() % 2);
      b.WellFormedEntries = static_cast<std::int32_t>(rng() % 2);
      b.LimitEntriesPerDay = static_cast<std::int32_t>(rng() % 2);
      b.MaxEntriesPerDay = 1 + static_cast<std::int32_t>(rng() % 2);
      b.EntryWindow = static_cast<std::int32_t>(rng() % 2);
      b.EntryStartTime = platform::DateTime(1899, 12, 30, 10 + static_cast<int>(rng() % 3), 30);
      b.EntryEndTime = platform::DateTime(1899, 12, 30, 12 + static_cast<int>(rng() % 4), 0);
      b.SizingMethod = 0;
      b.FixedSizeParam = 1.0;
      b.StartingEquity = 100000.0;
      b.MinSize = 1;
      b.MaxSize = 100;
      if (c.anyTime) b.LimitEntriesPerDay = b.EntryWindow = 0;
      if (seed % 3 == 0) {
        // Sized from the equity the results pass has reached at each entry.
        b.SizingMethod = 5;
        b.EquityPerShareParam = 20000.0;
        b.AccumulateEquity = 1;
      }

      // The ways of walking, which must all give the same results:
      //  0  step by step, with the results pass event by event, each trade
      //     sized at its entry and each set's statistics in their general
      //     passes (the trade significance from the library);
      //  1  every shortcut;
      //  2  renewals done the general way throughout, and the runs of any
      //     trades taking each bar's excursions and tests on their own;
      //  and every shortcut but one:
      //  3  the pass over held bars;
      //  4  the drop of a flat market's expired orders ahead of its bar, walked or not;
      //  5  the direct fill of a lone entry at market;
      //  6  the steps that pass by the exits of a market a step left flat;
      //  7  the entry bar's exits drafted on their own;
      //  8  other markets' orders kept in blocks by the pass that tries a market's orders;
      //  9  held bars' exits placed ahead with the run's own checks;
      // 10  an entry bar's exits placed ahead of other markets' orders without a gathering;
      // 11  the direct fill of an entry at market among other markets' orders;
      // 12  the pass over a lone flat market's bars with its entries pending;
      // 13  the direct close at a session's or week's end;
      // 14  the look at a lone flat market's bar for reached orders ahead of that pass;
      // 15  a flat close's second entry written beside its first without the general placement;
      // 16  the part of a market's record its run leaves to the next bar;
      // 17  held bars' exits written at each close that places them ahead, not once the queue is looked at;
      // 18  the bar that ends a quiet run walked without a look for another run there;
      // 19  a walked bar's steps with nothing left to try before its close passed by;
      // 20  the band of a lone market's held exits gathered at the bar that ends their run;
      // 21  the sets' figures held in locals through a run of one trade's open bars;
      // 22  such a run's part set sharing the all-segments set's equity (and so in the runs of few markets' bars);
      // 23  the end of a run of held bars whose exits go ahead at each close sought at its beginning;
      // 24  the walked closes of several markets' positions noted, so that the orders they leave expired are cut off early;
      // 25  the all-segments set's figures held in locals through the runs of few markets' held open bars;
      // 26  the few-markets form of the sets' passes (the plain form for any markets instead);
      // 27  a walked bar's steps after its open passed by where the rest of its path reaches no order;
      // 28  a walked close that leaves its market flat cutting that market's dead orders off the queue's back;
      // 29  the events after a tested one in a run of one trade's open bars taken without the tests;
      // 30  a held bar whose run's requeue turned it away walked without trying a new run there;
      // 31  the sets' month turned by those untested events where a date starts the next month;
      // 32  a lone held market's exits tried directly at the step that leaves their band where their run ends;
      // 33  the entries, exits and first open bars of few markets' trades taken in the loop of their held open bars;
      // 34  that loop looking at each date only for the month's end where the markets' clocks found the dates in order;
      // 35  a flat market's quiet run begun while held exits' writes wait, without writing them first;
      // 36  a trade's range taken from the extremes its runs of open bars held;
      // 37  the work of the bar that ends a lone market's run of held bars read off its path and their band,
      //     its steps tried from the first whose price leaves the band;
      // 38  the pass that tries a market's orders ended once a fill left it flat with none of its entries kept;
      // 39  the rest of a bar's path taken to reach nothing where its open filled the market's only order among
      //     others';
      // 40  a step whose price leaves its market's band trying the orders without first looking for one it reaches;
      // 41  a held bar whose run's requeue turned it away, or whose exits could not be kept by their bars alone,
      //     its exits its market's only orders at the front, passed with its close renewing them where they stand;
      // 42  the drop of a lone market's expired orders, found to be all it has queued, emptying the queue at once;
      // 43  a held bar of several markets whose close places its exits ahead taking off those due now where they
      //     stand ahead of another market's live order;
      // 44  the sets' plain passes, which leave out the trade lengths' test, taken where the trade figures' walk
      //     found the sizes of the run's lengths within half the span limit;
      // 45  a riding set keeping the time in the market the all-trades set's pass counted where its trades lie
      //     inside both sets' segments;
      // 46  the sets' plain passes, which write the profits and percentages side by side for the spreads to read;
      // 47  the held loop of few markets, with its dates in order, taking the open bars without looking at the
      //     month of their sides' sets once those are all in the sets' month;
      // 48  a run of one trade's open bars taking the trade as counted in the drawdowns of the sets it starts in;
      // 49  a walked bar of a flat market with none of its orders queued taken to reach none without a look at the
      //     queue;
      // 50  a held bar of several markets whose close places its exits ahead of another market's live order at the
      //     back, where its last close placed them as its only orders, taking them so without the look along the queue;
      // 51  the look for the bar that leaves a held band reading only the highs and lows of a market whose bars
      //     have their opens and closes within them;
      // 52  the bar that ends a run of held exits of several markets, placed ahead at each close and known to be
      //     its market's only orders, taking their band from the run's beginning and reading its work off its path
      //     and that band;
      // 53  a trade's range taken from the extremes the runs of few markets' bars held;
      // 54  the runs of any trades' bars (taken whatever the trades' length, as in way 3) taking a trade's next
      //     bars by a run of one trade's open bars;
      // 55  the untested events of a run of one trade's open bars, where a single market trades, taking a chunk's
      //     notes as the trade's next bars by the last of them;
      // 56  the close of way 50 where more than one of other markets' orders, the last live, stand behind its exits;
      // 57  the runs of few markets' bars beginning a trade's hold at the entry that leaves it open;
      // 58  the held loop of few markets turning the month of the all-segments set and the part set itself at an open
      //     bar past it and going on;
      // 59  a lone market's bars walked by the loop made for one market;
      // 60  the day starts' source comparing every date of the markets, not a list kept in place by its ends;
      // 61  the entries of a flat entry bars pass's last close priced again, not given the pass's prices;
      // 62  a lone market's held run begun at the bar after its entry bar looking again at the exits that bar wrote;
      // 63  every shortcut, with several markets walked one market at a time by the loop made for one;
      // 64  the held loop of few markets keeping the floors of the sets' drawdowns from one event to the next,
      //     whatever the event's trade;
      // 65  a lone market's bar after a close that placed an entry at market looking at its orders' work;
      // 66  each span's trading days counted afresh, not taken as kept from the day starts they were counted from;
      // 67  the exit that a lone market's held exits' try leaves dead, the position closed, left queued for the
      //     next bar to drop;
      // 68  ways 43 and 67 together: held exits neither taken off where they die nor dropped where a fill left
      //     them dead;
      // 69  way 63 with the walks' notes put in the merged bars' order entry by entry, not by the markets' turns.
      // Ways 10, 11, 14, 15, 16, 17, 18, 19, 20, 23, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,
      // 42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 64, 65 and 66 must leave the
      // same counts of renewals too, but for ways 20 and 32, whose held exits are tried by the general pass, which
      // leaves those a fill left dead queued, as way 67 does; way 9, which takes off no held exits where they die,
      // those of way 43, and way 3, which holds no held exits, those of way 68; way 69 leaves those of way 63,
      // whose walk it shares.
      const bool severalTrade = c.markets.size() > 1 && c.last == Case::kTraded;
      constexpr int kWays = 70;
      std::vector<double> outcome[kWays], records[kWays], counts[kWays];
      std::array<std::int32_t, 2> held[kWays];  // held bars passed, and of them those whose expired orders went first
      std::int32_t flatPassed[kWays];           // flat entry bars passed
      for (int way = 0; way < kWays; ++way) {
        GPGenome run = g;
        EvalWorkspace ws;
        const bool all = way == 1 || way >= 3;
        for (const OwnWay& o : kOwnWays) ws.*o.flag = way != o.way && !(o.offInPlainWay && way == 0);
        if (way == 68) ws.CloseUpHeldExits = ws.DropDeadHeldExits = false;
        // Several markets walked one at a time in ways 63 and 69 alone: the
        // other ways test the walk over the merged bars.
        ws.MarketsWalkedApart = way == 63 || way == 69;
        ws.PlaceFlatEntryPartners = all && way != 15;
        ws.RenewStandingEntries = way != 0;
        ws.QueueFlatEntries = all;
        ws.KeepRenewedExits = ws.KeepDraftedExits = ws.PlaceExitsInEmptyQueue = all;
        ws.RunsOfOpenBars = way != 0;
        ws.HoldOpenTradeExtremes = way != 2;
        ws.OneSetPass = ws.SpreadsInOnePass = ws.ListsByLocalCounts = ws.BoundTradeLengths = way != 0;
        ws.SetsRideAlong = ws.SweepNestedSpans = ws.SumStudentSeries = ws.PlainSetPasses = way != 0;
        ws.LossesWithFigures = ws.OneMarketPasses = ws.SizeFixedOnce = way != 0;
        // Where one market trades: runs of one trade's open bars in ways 1,
        // 21, 22, 29, 31, 36, 48 and 55, runs of any trades' bars in ways 3
        // and 54, whatever the trades' length (in way 3 taking their trades'
        // next bars by runs of one trade's open bars, whatever their length too).
        ws.ShortTradeBars = way == 1 || way == 21 || way == 22 || way == 29 || way == 31 || way == 36 || way == 48 ||
                                    way == 55
                                ? 0
                            : way == 3 || way == 54 ? std::numeric_limits<std::int32_t>::max()
                                                    : ws.ShortTradeBars;
        if (way == 3) ws.TradeRunBars = 0;
        outcome[way] = WalkOutcome(run, ws, markets, bars, BurstSignals(seed, 0.6, 0.01));
        records[way] = Records(ws);
        counts[way] = {static_cast<double>(ws.ExitsKept), static_cast<double>(ws.ExitsRenewed),
                       static_cast<double>(ws.EntriesRenewed), static_cast<double>(ws.QuietBarsPassed),
                       static_cast<double>(ws.ExitsRequeued), static_cast<double>(ws.WalksApart)};
        held[way] = {ws.HeldBarsPassed, ws.HeldExpiredDropped};
        flatPassed[way] = ws.FlatEntryBarsPassed;
        if (way == 1) {
          heldPassed += ws.HeldBarsPassed;
          expiredDropped += ws.HeldExpiredDropped;
          quietExpiredDropped += ws.QuietExpiredDropped;
          passedOver += ws.QuietBarsPassed;
          expiredDroppedPassed += ws.QuietBarsPassed;
          entriesRenewed += ws.EntriesRenewed;
          exitsKept += ws.ExitsKept;
          exitsPlaced += ws.ExitsPlacedDirectly;
          openBarsTaken += ws.OpenBarsTaken;
          quickOpenBarEvents += ws.QuickOpenBarEvents;
          quickMonthsTurned += ws.QuickMonthsTurned;
          heldSetEvents += ws.HeldSetEvents;
          heldOwnSteps += ws.HeldOwnSteps;
          heldMonthsTurned += ws.HeldMonthsTurned;
          holdsFromEntries += ws.HoldsFromEntries;
          heldInOrder += ws.HeldEventsInOrder;
          loneEntriesFilled += ws.LoneEntriesFilled;
          entryExitsAhead += ws.EntryExitsPlacedAhead;
          entriesAmongOthers += ws.EntriesFilledAmongOthers;
          flatEntryBarsPassed += ws.FlatEntryBarsPassed;
          closesAtPassPrices += ws.FlatEntryClosesAtPassPrices;
          heldRunsOnEntryBarExits += ws.HeldRunsOnEntryBarExits;
          sessionEndsClosed += ws.SessionEndsClosed;
          partnersPlaced += ws.FlatEntryPartnersPlaced;
          walkedExpiredDropped += ws.WalkedExpiredDropped;
          setsRidden += ws.SetsRidden;
          riderTimesKept += ws.RiderTimesKept;
          heldExitsDeferred += ws.HeldExitsDeferred;
          closedAfterOpen += ws.BarsClosedAfterOpen;
          ownDeadCut += ws.OwnDeadOrdersCut;
          heldExitsTried += ws.HeldExitsTried;
          refusedRenewed += ws.RefusedHeldExitsRenewed;
          heldClosedUp += ws.HeldExitsClosedUp;
          heldTakenAlone += ws.HeldExitsTakenAlone;
          heldTakenBeforeOthers += ws.HeldExitsTakenAloneBeforeOthers;
          requeuedBands += ws.RequeuedBandsTaken;
          ringQuietStarts += ws.RingQuietStarts;
          passesEnded += ws.PassesEndedOnceFlat;
          rangesFromRuns += ws.TradeRangesFromRuns;
          chunksByLastNote += ws.ChunksTakenByLastNote;
          loneMarketWalks += ws.LoneMarketWalks;
          if (severalTrade) rangesFromMarketRuns += ws.TradeRangesFromRuns;
        }
        // Where several markets trade, only the runs of few markets' bars give ranges.
        if ((way == 36 || way == 53) && severalTrade) {
          EXPECT_EQ(ws.TradeRangesFromRuns, 0) << "way " << way;
        }
        for (const ZeroCounter& z : kZeroCounters) {
          if (way == z.way || way == z.otherWay) {
            EXPECT_EQ(ws.*z.count, 0) << "way " << way;
          }
        }
        if (way == 63) {
          walksApart += ws.WalksApart;
          notesByTurns += ws.NotesByTurns;
        }
        if (way == 24) expiredLeftUncut += ws.QuietExpiredDropped;
        // In way 3 only the runs of any trades' bars begin runs of one trade's.
        if (way == 3) tradeRunEvents += ws.QuickOpenBarEvents;
        // Counted where held exits stay where they die: taken off, they leave
        // the requeue fewer bars to turn away.
        if (way == 43) refusedStartsSkipped += ws.RefusedRunStartsSkipped;
        if (way == 1) refusedStartsSkippedByDefault += ws.RefusedRunStartsSkipped;
        if (way == 4) {
          expiredDroppedPassed -= ws.QuietBarsPassed;
          EXPECT_EQ(ws.QuietExpiredDropped, 0);
          EXPECT_EQ(ws.WalkedExpiredDropped, 0);
        }
        if (way == 2) {
          // Without kept exits the held bars passed are those whose exits
          // are placed ahead of the front at each close, or kept or renewed
          // at the front where they stand there (the placement ahead turned
          // them away, or other markets' orders came in behind them).
          EXPECT_LE(ws.HeldBarsPassed, ws.ExitsRequeued + ws.RefusedHeldExitsRenewed);
          requeuedHeldPassed += ws.HeldBarsPassed - ws.RefusedHeldExitsRenewed;
        } else if (way == 0 || way == 3) {
          EXPECT_EQ(ws.HeldBarsPassed, 0);
        }
      }
      EXPECT_GT(outcome[0].size(), 100u);
      for (int way = 1; way < kWays; ++way) {
        EXPECT_EQ(FirstDifference(outcome[0], outcome[way]), -1) << "way " << way;
        EXPECT_EQ(FirstDifference(records[0], records[way]), -1) << "way " << way;
      }
      // The shortcuts that leave the trading walk's steps as they were leave its counts too:
      // way 14 walks at once only bars the pass would not take, and way 18's look
      // at a quiet run's end begins no other run.
      for (int way : {10, 11, 14, 15, 16, 17, 18, 19, 23, 25, 26, 27, 29, 30, 31, 33, 34, 35, 36, 37, 38, 39, 40,
                      41, 42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 64, 65, 66})
        EXPECT_EQ(counts[1], counts[way]) << "way " << way;
      // Held exits left dead, and those taken off where they die, leave the queue otherwise for the closes
      // that renew entries or keep exits where they stand.
      for (int way : {20, 32}) EXPECT_EQ(counts[67], counts[way]) << "way " << way;
      EXPECT_EQ(counts[43], counts[9]);
      EXPECT_EQ(counts[68], counts[3]);
      // The notes' order among the markets is put together after their walks,
      // which the notes placed by the markets' turns leave as they are.
      EXPECT_EQ(counts[63], counts[69]);
      EXPECT_EQ(held[63], held[69]);
      EXPECT_EQ(flatPassed[63], flatPassed[69]);
      for (int way : {10, 11, 14, 16, 17, 18, 19, 20, 23, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                      42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 64, 65,
                      66, 67})
        EXPECT_EQ(held[1], held[way]) << "way " << way;
      // Held exits taken off where they die leave fewer expired ones to drop: way 9 takes off none.
      EXPECT_EQ(held[43], held[9]);
      for (int way : {14, 15, 16, 18, 19, 20, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42,
                      43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 64, 65,
                      66, 67})
        EXPECT_EQ(flatPassed[1], flatPassed[way]) << "way " << way;
    }
  }
  EXPECT_GT(passedOver, 10000);  // the bars were in fact passed over
  EXPECT_GT(quietExpiredDropped, 500);  // some of them after the market's expired orders were dropped
  EXPECT_GT(heldPassed, 5000);   // held ones too
  EXPECT_GT(entriesRenewed, 1000);  // and entries renewed in place
  EXPECT_GT(exitsKept, 0);          // and exits kept by their bars alone
  EXPECT_GT(exitsPlaced, 200);      // and exits written into an empty queue
  EXPECT_GT(requeuedHeldPassed, 1000);  // and held bars of several markets whose exits go ahead of the front
  EXPECT_GT(expiredDropped, 500);  // some of them with the market's expired exits still queued
  EXPECT_GT(expiredDroppedPassed, 1000);  // and quiet runs begun by dropping expired orders ahead
  EXPECT_GT(walkedExpiredDropped, 1000);  // and walked bars whose steps found the expired orders gone
  EXPECT_GT(loneEntriesFilled, 1000);     // and lone entries at market filled directly
  EXPECT_GT(entryExitsAhead, 300);        // and entry bars' exits placed ahead of other markets' orders
  EXPECT_GT(entriesAmongOthers, 300);     // and entries at market filled among other markets' orders
  EXPECT_GT(openBarsTaken, 1000);   // and open bars taken in runs by the results pass
  EXPECT_GT(quickOpenBarEvents, 1000);  // many of them without the tests
  EXPECT_GT(tradeRunEvents, 1000);  // and runs of any trades' bars took trades' next bars by such runs
  EXPECT_GT(quickMonthsTurned, 100);    // some of those turning the sets' month
  EXPECT_GT(chunksByLastNote, 100);     // and chunks of them taken by their last note where one market trades
  EXPECT_GT(loneMarketWalks, 100);  // and walks of a lone market by the loop made for one
  EXPECT_GT(walksApart, 300);  // and walks of several markets one at a time
  EXPECT_GT(notesByTurns, 100000);  // their merged entries taken by the markets' turns
  EXPECT_GT(rangesFromRuns, 100);       // and trades' ranges taken from the extremes those runs held
  EXPECT_GT(rangesFromMarketRuns, 100);  // some of them held by the runs of few markets' bars
  EXPECT_GT(heldSetEvents, 100);    // some of them with the sets' figures held where few markets trade
  EXPECT_GT(heldOwnSteps, 100);     // entries, exits and first open bars among them
  EXPECT_GT(heldMonthsTurned, 100);  // months turned inside the held loop
  EXPECT_GT(holdsFromEntries, 1000);  // trades held from their entries, their first open bars held ones
  EXPECT_GT(heldInOrder, 100);      // and events whose dates the markets' clocks found in order, sides in the month
  EXPECT_GT(flatEntryBarsPassed, 1000);  // and a flat market's bars passed with its entries pending
  EXPECT_GT(closesAtPassPrices, 100);    // and most such passes' last entries placed at the prices they found
  EXPECT_GT(heldRunsOnEntryBarExits, 100);  // and lone held runs begun on the exits their entry bar wrote
  EXPECT_GT(sessionEndsClosed, 1000);    // and positions closed directly at a session's or week's end
  EXPECT_GT(partnersPlaced, 1000);       // and flat closes' second entries written beside their first
  EXPECT_GT(setsRidden, 200);            // and sets' figures taken along the all-trades set's pass
  EXPECT_GT(riderTimesKept, 100);        // most of them with the time in the market the pass counted
  EXPECT_GT(heldExitsDeferred, 500);     // and held bars' exits placed ahead without being written at once
  EXPECT_GT(closedAfterOpen, 500);       // and walked bars' steps after the open passed by
  EXPECT_GT(ownDeadCut, 300);            // and closed trades' dead exits cut off by their own market's close
  EXPECT_GT(refusedStartsSkipped, 500);  // and held bars walked at once after their run's requeue refused them
  EXPECT_GT(refusedStartsSkippedByDefault, 20);  // some of them with the held exits taken off where they die
  EXPECT_GT(heldExitsTried, 100);        // and lone held markets' exits tried directly where their run ends
  EXPECT_GT(refusedRenewed, 1000);       // and held bars whose exits were kept or renewed where they stood at the front
  EXPECT_GT(heldClosedUp, 1000);         // and held exits due now taken off from ahead of another market's live order
  EXPECT_GT(heldTakenAlone, 100);        // some of them known to be their market's only orders
  EXPECT_GT(heldTakenBeforeOthers, 100);  // and some so known with more of other markets' orders behind them
  EXPECT_GT(requeuedBands, 500);         // and bars ending runs of requeued exits known alone taking their band
  EXPECT_GT(ringQuietStarts, 50);        // and flat markets' quiet runs begun while those exits waited
  EXPECT_GT(passesEnded, 1000);          // and passes over the orders not made again after a fill left a market flat
  // Without every walked close noted, more expired orders are left for their market's next bar to drop.
  EXPECT_GT(expiredLeftUncut, quietExpiredDropped);
}

// `count` markets of a bar a day over the same days, and their merged bars.
void SameDayMarkets(std::mt19937& rng, int count, GPMarkets& markets, GPArrayF<SortedBars>& bars) {
  for (int i = 0; i < count; ++i) markets.markets.Add(WalkMarket(rng, 0, 120, 1, 0, L"M" + std::to_wstring(i)));
  MergeMarkets(markets, bars);
}

// Random orders on both sides, the long side's drawn first.
void GiveRandomOrders(GPGenome& g, std::mt19937& rng) {
  g.LongOrders = RandomOrders(rng, kSideLong);
  g.ShortOrders = RandomOrders(rng, kSideShort);
}

// Every exit kind on both sides of an entry at market, entries read while
// held: many orders are left queued at the end.
void GiveEveryExit(GPGenome& g) {
  for (std::int32_t side : {kSideLong, kSideShort}) {
    GPOrder bars3 = Order(kExitAfterBars, side);
    bars3.node1.param1 = 3;
    (side == kSideLong ? g.LongOrders : g.ShortOrders) =
        Orders({Order(kEnterAtMarket, side), Amount(kProtectiveStopMoney, side, 30.0),
                Amount(kExitAtTargetMoney, side, 50.0), Amount(kTrailingStopMoney, side, 10.0, 50.0), bars3,
                Order(kExitAtMarket, side)});
  }
  g.CodeSettings.WaitForExit = 0;
}

// One unit a trade from a fixed start equity.
void SizeOneUnit(GPSettings& b) {
  b.SizingMethod = 0;
  b.FixedSizeParam = 1.0;
  b.StartingEquity = 100000.0;
  b.MinSize = 1;
  b.MaxSize = 100;
}

// A run of `g` on a fresh workspace, its markets walked one at a time
// (`apart`) or over the merged bars: its outcome and the markets' records,
// the genome and the workspace as it leaves them.
struct WalkedRun {
  GPGenome run;
  EvalWorkspace ws;
  std::vector<double> outcome, records;
  WalkedRun(const GPGenome& g, const GPMarkets& markets, const GPArrayF<SortedBars>& bars, bool apart,
            BurstSignals signals)
      : run(g) {
    ws.MarketsWalkedApart = apart;
    outcome = WalkOutcome(run, ws, markets, bars, signals);
    records = Records(ws);
  }
};

// The run walked over the merged bars and one market at a time, on bursts of
// signals of `seed`, gives the same results; the walks apart and those
// walked again over the merged bars are counted.
void ExpectApartAsMerged(const GPGenome& g, const GPMarkets& markets, const GPArrayF<SortedBars>& bars,
                         std::uint32_t seed, std::int64_t& apart, std::int64_t& redone) {
  const WalkedRun merged(g, markets, bars, false, BurstSignals(seed, 0.9, 0.3));
  const WalkedRun alone(g, markets, bars, true, BurstSignals(seed, 0.9, 0.3));
  apart += alone.ws.WalksApart;
  redone += alone.ws.ApartWalksRedone;
  EXPECT_GT(merged.outcome.size(), 100u);
  EXPECT_EQ(FirstDifference(merged.outcome, alone.outcome), -1);
  EXPECT_EQ(FirstDifference(merged.records, alone.records), -1);
}

// Several markets walked one market at a time give the merged walk's
// results, where the orders they leave queued are few enough for their
// order to be known from their signal bars and where so many are left that
// the run is walked again over the merged bars.
TEST(QuietBars, MarketsWalkedOneAtATimeGiveTheMergedWalksResults) {
  struct ManyCase {
    int markets;
    bool everyExit;  // every exit kind on both sides, entries read while held: many orders left
  };
  const ManyCase cases[] = {{2, false}, {5, false}, {8, true}};
  std::int64_t apart = 0, redone = 0;
  for (const ManyCase& c : cases) {
    for (std::uint32_t seed = 1; seed <= 15; ++seed) {
      SCOPED_TRACE(testing::Message() << c.markets << " markets, seed " << seed);
      std::mt19937 rng(seed);
      GPMarkets markets;
      GPArrayF<SortedBars> bars;
      SameDayMarkets(rng, c.markets, markets, bars);
      GPGenome g = MakeGenome();
      if (c.everyExit) {
        GiveEveryExit(g);
      } else {
        GiveRandomOrders(g, rng);
        g.CodeSettings.WaitForExit = static_cast<std::int32_t>(rng() % 2);
      }
      SizeOneUnit(g.CodeSettings);
      ExpectApartAsMerged(g, markets, bars, seed, apart, redone);
    }
  }
  EXPECT_GT(apart, 20);   // walked one market at a time
  EXPECT_GT(redone, 5);   // and walked again over the merged bars
}

// Markets one of whose days carry each other's dates (every tenth pair)
// have that market's entries of the merged bars out of bar order there:
// walked one market at a time they still give the merged walk's results,
// a trade entered at such a bar sending the run over the merged bars.
TEST(QuietBars, MarketsWalkedApartWithDatesOutOfOrderGiveTheMergedWalksResults) {
  std::int64_t apart = 0, redone = 0;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    GPMarkets markets;
    for (int i = 0; i < 3; ++i) markets.markets.Add(WalkMarket(rng, 0, 120, 1, 0, L"M" + std::to_wstring(i)));
    GPArrayF<platform::DateTime>& dates = markets.markets[1].dates;
    for (std::int32_t b = 10; b + 1 < dates.count - 1; b += 10) std::swap(dates[b], dates[b + 1]);
    GPArrayF<SortedBars> bars;
    MergeMarkets(markets, bars);
    GPGenome g = MakeGenome();
    GiveRandomOrders(g, rng);
    SizeOneUnit(g.CodeSettings);
    ExpectApartAsMerged(g, markets, bars, seed, apart, redone);
  }
  EXPECT_GT(apart, 0);   // walked one market at a time where no trade entered at such a bar
  EXPECT_GT(redone, 0);  // and walked again where one did
}

// A market whose notes are all placed (here from the start or from bar 25
// on, as its signals stop) would have its next note at the next market's
// first. The first market's bars from day `missing` on fall a day later:
// from then on some entries of the other market stand alone on their dates,
// out of turn in the first market's place, and the first of them with a note
// must still take it as its own market's. Each run is walked one market at a
// time, its notes placed by the turns while both markets have notes left,
// and never walked again over the merged bars.
TEST(QuietBars, MarketsWalkedApartPlaceTheNotesOfAMarketBesideOneWithout) {
  std::int64_t byTurns = 0;
  for (const std::int32_t silentFrom : {0, 25}) {
    for (std::int32_t missing = 1; missing <= 30; ++missing) {
      SCOPED_TRACE(testing::Message() << "silent from " << silentFrom << ", shifted from day " << missing);
      std::mt19937 rng(7);
      GPMarkets markets;
      for (int i = 0; i < 2; ++i) markets.markets.Add(WalkMarket(rng, 0, 60, 1, 0, L"M" + std::to_wstring(i)));
      MarketData& first = markets.markets[0];
      for (std::int32_t b = missing; b < first.barCount; ++b)
        first.dates[b] = platform::DateTime(first.dates[b].Value() + 1.0);
      first.endDate = first.dates[first.barCount - 1];
      GPArrayF<SortedBars> bars;
      MergeMarkets(markets, bars);
      GPGenome g = MakeGenome();
      GiveRandomOrders(g, rng);
      SizeOneUnit(g.CodeSettings);
      const WalkedRun merged(g, markets, bars, false, BurstSignals(7, 0.9, 0.3, 0, silentFrom));
      const WalkedRun alone(g, markets, bars, true, BurstSignals(7, 0.9, 0.3, 0, silentFrom));
      EXPECT_EQ(FirstDifference(merged.outcome, alone.outcome), -1);
      EXPECT_EQ(FirstDifference(merged.records, alone.records), -1);
      EXPECT_GT(merged.ws.RunTrades.count, 0);
      EXPECT_EQ(alone.ws.WalksApart, 1);
      EXPECT_EQ(alone.ws.ApartWalksRedone, 0);
      byTurns += alone.ws.NotesByTurns;
    }
  }
  EXPECT_GT(byTurns, 1000);  // entries taken by the turns
}

// A run timed out while its markets are walked one at a time is not walked
// again, whatever its last orders: a second run's rule series would take
// the time-out for a stop of the whole build. The time-out comes as the bar
// notes grow for the last time in the run (the growth is only watched).
TEST(QuietBars, MarketsWalkedApartTimedOutAreNotWalkedAgain) {
  std::int32_t manyLeft = 0;  // runs that leave too many orders for their order to be known
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    GPMarkets markets;
    GPArrayF<SortedBars> bars;
    SameDayMarkets(rng, 8, markets, bars);
    GPGenome g = MakeGenome();
    GiveEveryExit(g);
    std::int32_t growths = 0, timeOutAt = -1;
    std::atomic<std::int32_t> continueFlag{1};
    auto run = [&](EvalWorkspace& ws, BuildRetErr& error) {
      GPGenome genome = g;
      RunContext context;
      context.error = &error;
      context.continueFlag = &continueFlag;
      BurstSignals signals(seed, 0.9, 0.3);
      growths = 0;
      platform::ScopedAllocationRule watch([&](std::int64_t count, std::size_t bytes) {
        if (bytes == static_cast<std::size_t>(count) * sizeof(BarPosInfo) && ++growths == timeOutAt)
          continueFlag = 0;
        return false;
      });
      return SimulateTrades(genome, ws, markets, bars, 1, context, signals);
    };
    EvalWorkspace first;
    BuildRetErr firstError;
    ASSERT_EQ(run(first, firstError), 1);
    ASSERT_EQ(first.WalksApart + first.ApartWalksRedone, 1);
    timeOutAt = growths;
    EvalWorkspace ws;
    BuildRetErr error;
    EXPECT_EQ(run(ws, error), 0);
    EXPECT_EQ(error.code, kErrTimedOut);
    EXPECT_EQ(GlobalStopFlag.load(), 0);
    EXPECT_EQ(ws.WalksApart, 1);
    EXPECT_EQ(ws.ApartWalksRedone, 0);
    if (ws.ApartOrders.count > 32) ++manyLeft;
    GlobalStopFlag = 0;
  }
  EXPECT_GT(manyLeft, 0);
}

// The orders left queued at the end keep the merged walk's order when the
// markets are walked one at a time, also where the markets' bars do not
// line up: bars of different sizes, a market that starts late, one that
// ends long before the others, a gap of weeks, several entries and exits of
// a market on one bar (intraday entries at any time, stops on the entry
// bar, reversals). Dense signals leave orders of most markets queued at the
// end, so that their places among each other's decide the next bar's orders.
TEST(QuietBars, MarketsWalkedApartLeaveTheMergedWalksOrdersOnUnevenMarkets) {
  struct Layout {
    int days, perDay, minutes;  // as WalkMarket takes them
    int skip = 0;               // days the market starts late
    int gapAt = -1, gapDays = 0;  // the bar from which its dates move, and by how many days (back where negative)
  };
  struct UnevenCase {
    const char* name;
    std::vector<Layout> markets;
  };
  const UnevenCase cases[] = {
      {"a daily and an intraday market", {{60, 1, 0}, {60, 7, 60}}},
      {"an intraday market among daily ones", {{80, 1, 0}, {40, 13, 30, 7}, {80, 1, 0, 3}}},
      {"a market ending long before the others", {{120, 1, 0}, {25, 1, 0}, {120, 1, 0, 1}}},
      {"a market ending long before an intraday one", {{10, 1, 0}, {20, 7, 60}}},
      {"a gap of weeks in one market", {{120, 1, 0, 0, 40, 21}, {140, 1, 0}}},
      {"a gap in the last bars of one market", {{100, 1, 0, 0, 97, 14}, {110, 1, 0}, {108, 1, 0, 2}}},
      {"two intraday markets of different bar times", {{30, 7, 60}, {30, 13, 30}}},
      {"markets starting and ending apart", {{50, 1, 0, 20}, {90, 1, 0}, {30, 1, 0, 40}, {70, 1, 0, 5}}},
      // Its entries of the merged bars then leave its bar order.
      {"a market whose dates go back a month", {{120, 1, 0, 0, 60, -30}, {120, 1, 0}}},
  };
  const GPOrderType entries[] = {kEnterAtMarket, kEnterOnStopMoney, kEnterAtLimitMoney, kEnterOnStopPercent,
                                 kEnterAtLimitPercent};
  std::int64_t apart = 0, severalMarketsOrders = 0, backDatedTaken = 0;
  for (const UnevenCase& c : cases) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
      std::mt19937 rng(seed);
      GPMarkets markets;
      int index = 0;
      for (const Layout& l : c.markets) {
        MarketData m = WalkMarket(rng, l.skip, l.days, l.perDay, l.minutes, L"M" + std::to_wstring(index++));
        if (l.gapAt >= 0) {
          for (std::int32_t i = l.gapAt; i < m.barCount; ++i)
            m.dates[i] = platform::DateTime(m.dates[i].Value() + l.gapDays);
          m.endDate = m.dates[m.barCount - 1];
        }
        markets.markets.Add(m);
      }
      GPArrayF<SortedBars> bars;
      MergeMarkets(markets, bars);

      GPGenome g = MakeGenome();
      for (std::int32_t side : {kSideLong, kSideShort}) {
        GPArray<GPOrder> orders;
        orders.Add(Amount(entries[rng() % 5], side, 2.0 + rng() % 10));
        if (rng() % 2 == 0) orders.Add(Amount(kProtectiveStopMoney, side, 5.0 + rng() % 30));
        if (rng() % 2 == 0) orders.Add(Amount(kExitAtTargetMoney, side, 10.0 + rng() % 40));
        if (rng() % 3 == 0) orders.Add(Amount(kTrailingStopMoney, side, 10.0, 20.0));
        if (rng() % 3 == 0) {
          GPOrder after = Order(kExitAfterBars, side);
          after.node1.param1 = 1 + static_cast<std::int32_t>(rng() % 4);
          orders.Add(after);
        }
        if (rng() % 3 == 0) orders.Add(Order(kExitAtMarket, side));
        if (rng() % 4 == 0) orders.Add(Order(rng() % 2 == 0 ? kExitEndOfDay : kExitEndOfWeek, side));
        (side == kSideLong ? g.LongOrders : g.ShortOrders) = orders;
      }
      const std::int32_t sides = static_cast<std::int32_t>(rng() % 3);
      const std::int32_t stopsOnEntryBar = static_cast<std::int32_t>(rng() % 2);
      for (GPSettings* s : {&g.BuildSettings, &g.CodeSettings}) {
        s->MarketSides = sides;
        s->StopsOnEntryBar = stopsOnEntryBar;
      }
      GPSettings& b = g.CodeSettings;
      b.WaitForExit = static_cast<std::int32_t>(rng() % 2);  // 0: an entry against the position reverses it
      b.WellFormedEntries = static_cast<std::int32_t>(rng() % 2);
      b.LimitEntriesPerDay = 0;
      b.EntryWindow = 0;
      SizeOneUnit(b);
      const WalkedRun merged(g, markets, bars, false, BurstSignals(seed, 0.9, 0.4));
      const WalkedRun alone(g, markets, bars, true, BurstSignals(seed, 0.9, 0.4));
      // The back-dated market's entries are out of row, the other's in row:
      // its trades are then found by a look at each entry.
      if (c.markets.front().gapDays < 0 && alone.ws.ApartBarsMarkets == 2) {
        EXPECT_EQ(alone.ws.ApartBarsInRow, 2u);
        ++backDatedTaken;
      }
      if (alone.ws.WalksApart != 0) {
        ++apart;
        bool several = false;
        for (const TradeOrder& o : alone.run.NextBarOrders)
          several = several || o.marketIndex != alone.run.NextBarOrders[0].marketIndex;
        if (several) ++severalMarketsOrders;
      }
      EXPECT_EQ(FirstDifference(merged.outcome, alone.outcome), -1);
      EXPECT_EQ(FirstDifference(merged.records, alone.records), -1);
    }
  }
  EXPECT_GT(apart, 100);                 // walked one market at a time
  EXPECT_GT(severalMarketsOrders, 50);   // leaving orders of several markets for the next bar
  EXPECT_GT(backDatedTaken, 0);
}

// Each market's entries of the merged bars are kept from run to run only
// while the merged bars stay byte for byte the same: runs in turn on one
// workspace give what runs on fresh ones that take the entries each time
// give, over other markets, fewer markets, markets of other lengths with as
// many bars in all, and the same bars with two entries of one day changed
// over in between.
TEST(QuietBars, MarketsWalkedApartKeepTheirEntriesOnlyForTheSameMergedBars) {
  struct Step {
    std::vector<std::array<int, 2>> markets;  // per market, days its bars begin after the first's, and its days
    bool swapped;  // two markets' entries of one day in the middle changed over
    bool reused;   // the kept entries taken
  };
  const std::vector<std::array<int, 2>> even{{0, 120}, {0, 120}, {0, 120}}, later{{0, 120}, {2, 120}, {0, 120}};
  const Step steps[] = {{even, false, false},
                        {even, false, true},
                        {later, false, false},
                        {later, false, true},
                        {later, true, false},
                        {later, true, true},
                        {{{0, 100}, {0, 120}, {0, 120}}, false, false},
                        {{{0, 120}, {0, 100}, {0, 120}}, false, false},
                        {{{0, 120}, {0, 120}}, false, false},
                        {even, false, false}};
  std::int32_t reused = 0;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    GPGenome g = MakeGenome();
    GiveRandomOrders(g, rng);
    EvalWorkspace kept;
    for (std::size_t s = 0; s < std::size(steps); ++s) {
      const Step& step = steps[s];
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << s);
      std::mt19937 prices(seed);
      GPMarkets markets;
      for (std::size_t i = 0; i < step.markets.size(); ++i)
        markets.markets.Add(
            WalkMarket(prices, step.markets[i][0], step.markets[i][1], 1, 0, L"M" + std::to_wstring(i)));
      markets.UpdateIncluded();
      markets.startDate = markets.markets[0].startDate;
      markets.endDate = markets.markets[0].endDate;
      GPArrayF<SortedBars> bars;
      SortMarketBars(bars, markets);
      if (step.swapped) {
        std::int32_t i = bars.count / 2;
        auto date = [&](std::int32_t k) { return markets.markets[bars[k].market].dates[bars[k].bar].Value(); };
        while (i + 1 < bars.count && (bars[i].market == bars[i + 1].market || date(i) != date(i + 1))) ++i;
        ASSERT_LT(i + 1, bars.count);
        std::swap(bars[i], bars[i + 1]);
      }
      std::vector<double> outcome[2], records[2];
      for (int way = 0; way < 2; ++way) {
        GPGenome run = g;
        EvalWorkspace fresh;
        fresh.KeepApartBars = false;
        EvalWorkspace& ws = way == 0 ? fresh : kept;
        outcome[way] = WalkOutcome(run, ws, markets, bars, BurstSignals(seed, 0.9, 0.3));
        records[way] = Records(ws);
        EXPECT_EQ(ws.WalksApart + ws.ApartWalksRedone, 1);
        EXPECT_EQ(ws.ApartBarsReused, way == 1 && step.reused ? 1 : 0);
      }
      reused += kept.ApartBarsReused;
      EXPECT_GT(outcome[0].size(), 100u);
      EXPECT_EQ(FirstDifference(outcome[0], outcome[1]), -1);
      EXPECT_EQ(FirstDifference(records[0], records[1]), -1);
    }
  }
  EXPECT_EQ(reused, 18);
}

// The day starts take the merged bars as they were made from, without a look
// at them, only where the walk apart found those bars as it kept them and the
// day starts were made from, or matched, that kept copy: runs in turn on one
// workspace over the same markets, as a build makes them, give what runs on
// fresh ones give where a lone market's run, or two entries of one day
// changed over, came in between.
TEST(QuietBars, DayStartsTakeTheWalkApartsLookOnlyAtTheBarsTheyWereMadeFrom) {
  // The runs' markets and bars: three markets, the same with two entries of
  // one day changed over, one market, and two markets of other lengths.
  enum Input { kThree, kSwapped, kOne, kTwo };
  struct Step {
    Input input;
    bool unread;  // the day starts taken without a look at the bars
  };
  const Step steps[] = {{kThree, false}, {kThree, true}, {kOne, false},     {kThree, false},
                        {kThree, true},  {kSwapped, false}, {kSwapped, true}, {kTwo, false}};
  const std::vector<int> days[] = {{120, 120, 120}, {120, 120, 120}, {100}, {120, 90}};
  std::int32_t unread = 0;
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    std::mt19937 rng(seed);
    GPGenome g = MakeGenome();
    GiveRandomOrders(g, rng);
    GPMarkets markets[4];
    GPArrayF<SortedBars> bars[4];
    for (int k = 0; k < 4; ++k) {
      std::mt19937 prices(seed);
      for (std::size_t i = 0; i < days[k].size(); ++i)
        markets[k].markets.Add(WalkMarket(prices, 0, days[k][i], 1, 0, L"M" + std::to_wstring(i)));
      MergeMarkets(markets[k], bars[k]);
    }
    GPArrayF<SortedBars>& swapped = bars[kSwapped];
    std::int32_t i = swapped.count / 2;
    while (i + 1 < swapped.count && swapped[i].market == swapped[i + 1].market) ++i;
    ASSERT_LT(i + 1, swapped.count);
    std::swap(swapped[i], swapped[i + 1]);
    // Kept from run to run: one taking the walk apart's look, one (its
    // switch cleared) comparing the bars at every run.
    EvalWorkspace kept, keptLooking;
    keptLooking.DayStartsTakeApartLook = false;
    for (std::size_t s = 0; s < std::size(steps); ++s) {
      const Step& step = steps[s];
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << s);
      std::vector<double> outcome[3];
      for (int way = 0; way < 3; ++way) {
        GPGenome run = g;
        EvalWorkspace fresh;
        EvalWorkspace& ws = way == 0 ? fresh : way == 1 ? kept : keptLooking;
        outcome[way] = WalkOutcome(run, ws, markets[step.input], bars[step.input], BurstSignals(seed, 0.9, 0.3));
        EXPECT_EQ(ws.DayStartsBarsUnread, way == 1 && step.unread ? 1 : 0);
        EXPECT_EQ(ws.ApartBarsAsRun, 0);  // known only within the run
      }
      unread += kept.DayStartsBarsUnread;
      EXPECT_GT(outcome[0].size(), 100u);
      EXPECT_EQ(FirstDifference(outcome[0], outcome[1]), -1);
      EXPECT_EQ(FirstDifference(outcome[0], outcome[2]), -1);
    }
  }
  EXPECT_EQ(unread, 12);
}

}  // namespace
