// The bars of a few markets walked one market at a time, each by the lone
// market's loop. A market's fills and placements touch only its own orders,
// record and signals: its trades, bar notes and end position are the same
// whether its bars come among the others' or alone. What the markets share
// is put in order after their walks: the trades (numbered as their entries
// come in the merged bars), the notes (in the merged bars' order) and the
// orders left queued at the end, whose order the next bar's orders keep.
// A run where that order, or a trade's or note's place, is not known so, or
// whose storage for this is refused, is walked again over the merged bars;
// not one that ends without results (stopped, timed out or failed), which
// keeps the trades of the markets walked by then.

#include "eval/MarketsApart.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <tuple>
#include <utility>

#include "eval/AppendInPlace.h"
#include "eval/TradingWalk.h"
#include "genome/GPGenome.h"
#include "results/MetricIds.h"

namespace {

// The most markets walked one at a time.
constexpr std::int32_t kApartMarkets = 8;
static_assert(std::tuple_size_v<decltype(EvalWorkspace::ApartBars)> == kApartMarkets);
// Each market's place in its notes.
using ApartNoteBlocks = std::array<const BarPosInfo*, kApartMarkets>;

// A note's market and bar lie as an entry's: the two compared as one.
static_assert(offsetof(BarPosInfo, market) == offsetof(SortedBars, market) &&
              offsetof(BarPosInfo, bar) == offsetof(SortedBars, bar) && sizeof(SortedBars) == 8);

// Puts `note` at `out` where it is the merged entry's of `entryKey` (the
// entry's market and bar as one number), with its trades' numbers from
// `newIndex`: true where it was.
[[gnu::always_inline]] inline bool PlaceNote(const BarPosInfo* note, std::uint64_t entryKey, BarPosInfo* out,
                                             const std::int32_t* newIndex) {
  std::uint64_t noteKey = 0;
  std::memcpy(&noteKey, note, sizeof(noteKey));
  if (noteKey != entryKey) return false;
  // Its market and bar written from the key in hand, its last two trades
  // as one copy: most notes have no second trade.
  std::memcpy(static_cast<void*>(out), &noteKey, sizeof(noteKey));
  out->trade1 = newIndex[note->trade1];
  static_assert(offsetof(BarPosInfo, trade3) == offsetof(BarPosInfo, trade2) + 4);
  std::uint64_t later = 0;
  std::memcpy(&later, &note->trade2, sizeof(later));
  std::memcpy(&out->trade2, &later, sizeof(later));
  std::int32_t second = 0;
  std::memcpy(&second, &later, sizeof(second));
  if (second >= 0) [[unlikely]] {
    out->trade2 = newIndex[note->trade2];
    if (note->trade3 >= 0) out->trade3 = newIndex[note->trade3];
  }
  return true;
}

// Places each market's notes, from nextNote on in bar order, at the
// entries of `merged` of their markets and bars, in the merged order, from
// `out` on, their trades' numbers from `newIndex`. Returns the end of the
// notes placed: all of them where each is at one of its market's entries.
// A market whose notes are all placed looks past them, at the next market's
// first or at the note of no market after the last market's, which no entry
// of it matches.
BarPosInfo* PlaceNotesInMergedOrder(const GPArrayF<SortedBars>& merged, ApartNoteBlocks& nextNote, BarPosInfo* out,
                                    const std::int32_t* newIndex) {
  const SortedBars* p = merged.items;
  const SortedBars* const stop = p + merged.count;
  // Four entries a turn: the loop's own test is a good part of an entry's steps.
#pragma GCC unroll 4
  for (; p < stop; ++p) {
    const std::size_t m = static_cast<std::size_t>(p->market);
    std::uint64_t entryKey = 0;
    std::memcpy(&entryKey, p, sizeof(entryKey));
    if (PlaceNote(nextNote[m], entryKey, out, newIndex)) [[likely]] {
      ++out;
      ++nextNote[m];
    }
  }
  return out;
}


// Whether no pass over the queue that ended part way came after two or more
// of the orders left, not all of the pass's own market. Such a pass (one
// that placed a protective stop at an entry's fill, or filled an exit on the
// close, which takes the market's other orders off) leaves the orders it had
// not reached ahead of those it had: in the merged walk that turns other
// markets' orders around the filled one, which a market walked alone never
// sees. Where the strategy places no stop at an entry's fill, only exits at
// the close can; a market's trades follow one another, so that the look back
// along them ends at its first trade closed before the orders left.
bool LeftOrdersKeepTheirTurns(const TradingWalk& w, const std::array<std::int64_t, 32>& keys, std::int32_t left) {
  if (left < 2) return true;
  const GPArrayF<SortedBars>& merged = w.bars;
  const TradeOrder* const orders = w.ws.ApartOrders.items;
  // Each order's signal bar's merged entry; the earliest of them.
  std::array<std::int32_t, 32> at{};
  std::int32_t first = merged.count;
  for (std::int32_t i = 0; i < left; ++i) {
    const std::int64_t k = keys[static_cast<std::size_t>(i)];
    at[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(k < 0 ? -k - 1 : k);
    first = std::min(first, at[static_cast<std::size_t>(i)]);
  }
  // Each market's first bar after the earliest of them (none: past all its bars).
  constexpr std::int32_t kPast = 0x7fffffff;
  std::array<std::int32_t, kApartMarkets> from{};
  from.fill(kPast);
  for (std::int32_t e = merged.count - 1; e > first; --e)
    from[static_cast<std::size_t>(merged.items[e].market)] = merged.items[e].bar;
  const bool stopsAtEntries = w.g.UsesProtectiveStop() != 0;
  const GPArray<TradeData>& trades = w.g.Results.metrics[ResultAllSegs].trades;
  std::uint32_t open = 0;  // markets whose trades are still looked at
  for (std::int32_t m = 0; m < w.n; ++m)
    if (from[static_cast<std::size_t>(m)] != kPast) open |= 1u << m;
  // A pass ending part way at the market's bar: are the orders left before it
  // two or more, not all of that market's?
  auto turns = [&](std::int32_t market, std::int32_t bar) {
    std::int32_t e = merged.count - 1;
    while (e > first && (merged.items[e].market != market || merged.items[e].bar != bar)) --e;
    std::int32_t before = 0;
    bool others = false;
    for (std::int32_t i = 0; i < left; ++i) {
      if (at[static_cast<std::size_t>(i)] >= e) continue;
      ++before;
      others = others || orders[i].marketIndex != market;
    }
    return before >= 2 && others;
  };
  for (std::int32_t t = trades.count - 1; t >= 0 && open != 0; --t) {
    const TradeData& trade = trades.items[t];
    const std::int32_t m = trade.marketIndex;
    if (m < 0 || m >= kApartMarkets || (open & (1u << m)) == 0) continue;
    const std::int32_t bar = from[static_cast<std::size_t>(m)];
    if (stopsAtEntries && trade.entryBar >= bar && turns(m, trade.entryBar)) return false;
    if (trade.isOpen == 0 && trade.exitPathStep == 3 && trade.exitBar >= bar && turns(m, trade.exitBar))
      return false;
    if (trade.isOpen == 0 && trade.exitBar < bar) open &= ~(1u << m);
  }
  return true;
}

// Numbers the trades in the order their entry bars come in the merged
// bars, a market's trades of one bar in their own order, by merging the
// markets' trades (each market's after the last's, in its order) by the
// merged entry of their entry bar: each trade's number by its index, and
// each number's trade. False where a trade's entry bar is not found among
// its market's entries in bar order (none of them, or the market's entries
// out of bar order there): every fill notes its bar, so a trade found
// nowhere would be a fault; the run is then walked over the merged bars,
// or, where it ends without results, keeps its trades as walked.
[[gnu::noinline]] bool NumberTradesByEntries(const EvalWorkspace& ws, const TradeData* trades,
                                              const std::array<std::int32_t, kApartMarkets>& tradesEnd,
                                              std::int32_t walked, std::int32_t* newIndex, std::int32_t* byNumber) {
  constexpr std::int32_t kPast = 0x7fffffff;  // past the market's trades
  // Each trade's entry bar's merged entry first, in newIndex, market by
  // market: lookups that do not wait on one another, where in the merge each
  // would wait on the last. A market's entries hold its bars from its first
  // on, one after another, where its dates are in order (else walked again),
  // looked up by the bar's distance from the first entry's.
  std::array<std::int32_t, kApartMarkets> next{}, place{};
  place.fill(kPast);
  for (std::int32_t m = 0; m < walked; ++m) {
    const std::size_t i = static_cast<std::size_t>(m);
    const GPArrayF<SortedBars>& own = ws.ApartBars[i];
    const SortedBars* const entries = own.items;
    const std::uint32_t count = static_cast<std::uint32_t>(own.count);
    const std::int32_t firstBar = own.count > 0 ? own.items[0].bar : 0;
    const std::int32_t* const places = ws.ApartPlaces[i].items;
    const bool inRow = (ws.ApartBarsInRow & (1u << m)) != 0;
    next[i] = m == 0 ? 0 : tradesEnd[i - 1];
    const std::int32_t end = tradesEnd[i];  // in a register: the stores below could be to it
    for (std::int32_t t = next[i]; t < end; ++t) {
      const std::int32_t bar = trades[t].entryBar;
      const std::uint32_t k = static_cast<std::uint32_t>(bar - firstBar);
      // Entries in row hold bar firstBar + k at k: their bound says it all.
      if (k >= count || (!inRow && entries[k].bar != bar)) return false;
      newIndex[t] = places[k];
    }
    if (next[i] < end) place[i] = newIndex[next[i]];
  }
  const std::int32_t total = walked > 0 ? tradesEnd[static_cast<std::size_t>(walked - 1)] : 0;
  // A trade's place is read before its number takes it over.
  const std::size_t markets = static_cast<std::size_t>(walked);
  for (std::int32_t numbered = 0; numbered < total; ++numbered) {
    std::size_t first = 0;
    std::int32_t least = place[0];
    for (std::size_t m = 1; m < markets; ++m) {
      if (place[m] < least) {
        least = place[m];
        first = m;
      }
    }
    const std::int32_t t = next[first]++;
    newIndex[t] = numbered;
    byNumber[numbered] = t;
    place[first] = t + 1 == tradesEnd[first] ? kPast : newIndex[t + 1];
  }
  return true;
}

// Whether the run ends without results (stopped, timed out or failed): such
// a run is not walked again, since a second run's rule series would take
// the time-out for a stop of the whole build.
bool RunEnds(const TradingWalk& w) { return w.stopped || w.success == 0 || w.run.TimedOut(); }

// Storage only the walk one market at a time needs was refused: the run is
// walked over the merged bars, which need none of it, unless it ends here.
ApartWalk WithoutApartStorage(const TradingWalk& w) { return RunEnds(w) ? ApartWalk::Refused : ApartWalk::Again; }

// The last orders of a run that ends here, queued as the markets' walks left
// them where their order among the markets is not known: a stop's or a
// failure's moment decides the next bar's orders anyway.
ApartWalk QueueOrdersAsWalked(EvalWorkspace& ws) {
  GPQueueF<TradeOrder>& q = ws.PendingOrders;
  q.front = 0;
  q.back = -1;
  for (const TradeOrder& o : ws.ApartOrders) q.Push(o);
  ws.WalksApart = 1;
  return ApartWalk::Done;
}

// A trade's or note's place among the merged bars is not known: the run is
// walked again, or, where it ends here, keeps the markets' order.
ApartWalk Unordered(TradingWalk& w) { return RunEnds(w) ? QueueOrdersAsWalked(w.ws) : ApartWalk::Again; }

}  // namespace

bool MarketsMayWalkApart(const EvalWorkspace& ws, std::int32_t markets) {
  if (!ws.WalkMarketsAlone || markets < 2 || markets > kApartMarkets) return false;
  for (std::int32_t i = 0; i < markets; ++i)
    if (ws.InvalidFlags.items[i] != 0) return false;
  return true;
}

ApartWalk WalkMarketsApart(TradingWalk& w, const GPSettings& a, const GPSettings& b,
                           LentStorage<GPArray<TradeData>>* loan) {
  EvalWorkspace& ws = w.ws;
  const GPArrayF<SortedBars>& merged = w.bars;
  const std::int32_t n = w.n;
  // Each market's entries of the merged bars, in their order, and where each
  // stands among them: those of the last run where its merged bars were these.
  const std::uint64_t stamp = ws.MergedBars.StampOf(merged);
  ws.ApartBarsReused = ws.ApartBarsMarkets == n && stamp != 0 && ws.ApartBarsStamp == stamp ? 1 : 0;
  if (ws.ApartBarsReused == 0) {
    ws.ApartBarsMarkets = 0;
    for (std::size_t m = 0; m < static_cast<std::size_t>(n); ++m) {
      if (!FitCount(ws.ApartBars[m], merged.count) || !FitCount(ws.ApartPlaces[m], merged.count))
        return WithoutApartStorage(w);
      ws.ApartBars[m].count = 0;
    }
    for (std::int32_t e = 0; e < merged.count; ++e) {
      const std::size_t m = static_cast<std::size_t>(merged.items[e].market);
      GPArrayF<SortedBars>& list = ws.ApartBars[m];
      ws.ApartPlaces[m].items[list.count] = e;
      list.items[list.count++] = merged.items[e];
    }
    ws.ApartBarsInRow = 0;
    for (std::int32_t m = 0; m < n; ++m) {
      const GPArrayF<SortedBars>& list = ws.ApartBars[static_cast<std::size_t>(m)];
      bool inRow = true;
      for (std::int32_t k = 1; k < list.count && inRow; ++k) inRow = list.items[k].bar == list.items[0].bar + k;
      if (inRow) ws.ApartBarsInRow |= 1u << m;
    }
    // Kept only where the bars seen are: else taken again next run.
    ws.ApartBarsStamp = stamp;
    if (stamp != 0) ws.ApartBarsMarkets = n;
  }

  GPArray<TradeData>& trades = w.g.Results.metrics[ResultAllSegs].trades;
  GPArrayF<BarPosInfo>& notes = ws.BarPositions;
  // Where each market's notes and trades end.
  std::array<std::int32_t, kApartMarkets> notesEnd{}, tradesEnd{};
  ws.ApartOrders.count = 0;
  ws.ApartOrders.error = 0;  // a refusal of an earlier run's is not this one's
  std::int32_t walked = 0;
  for (std::int32_t m = 0; m < n; ++m) {
    TradingWalk alone(w.g, ws, w.markets, ws.ApartBars[static_cast<std::size_t>(m)], w.run, m);
    if (!alone.sim.PrepareQueue(false, false)) return ApartWalk::Refused;
    if (loan != nullptr) alone.sim.WriteTradesThrough(loan);
    alone.ReadSettings(a, b);
    alone.PrepareWalk();
    alone.success = w.success;
    alone.WalkBars<true, true>();
    w.skipped += alone.skipped;
    w.heldPassed += alone.heldPassed;
    w.success = alone.success;
    walked = m + 1;
    notesEnd[static_cast<std::size_t>(m)] = notes.count;
    tradesEnd[static_cast<std::size_t>(m)] = trades.count;
    // The orders the market's walk left queued, in their order.
    const GPQueueF<TradeOrder>& q = ws.PendingOrders;
    for (std::int32_t i = q.front; i <= q.back; ++i) AppendInPlace(ws.ApartOrders, q.items[i]);
    if (ws.ApartOrders.error != 0) return WithoutApartStorage(w);
    if (alone.stopped) {
      w.stopped = true;
      break;
    }
    if (w.success == 0) break;
  }

  // The trades numbered as their entry bars come in the merged bars, then the
  // notes placed as the merged bars come: at most entries only the market's
  // next note is looked at, its market and bar against the entry's.
  const std::int32_t tradeCount = trades.count, noteCount = notes.count;
  // A note of no market ends the last market's notes; the others' end where the next market's begin.
  AppendInPlace(notes, BarPosInfo{-1, -1, -1, -1, -1});
  if (notes.error != 0) return WithoutApartStorage(w);
  notes.count = noteCount;
  // The notes' two blocks change places at each run, each as large as the
  // notes' (with room for that note): neither grows again. The trades'
  // numbers by index (after one of no trade), and their indices by number.
  if (!FitCount(ws.ApartTradeIndex, 2 * tradeCount + 1) || !FitCount(ws.ApartNotes, notes.capacity))
    return WithoutApartStorage(w);
  // Each market's next note; a market not walked looks at the note of no market.
  const BarPosInfo* const from = notes.items;
  ApartNoteBlocks nextNote{};
  nextNote.fill(from + noteCount);
  for (std::int32_t m = 0; m < walked; ++m)
    nextNote[static_cast<std::size_t>(m)] = from + (m == 0 ? 0 : notesEnd[static_cast<std::size_t>(m - 1)]);
  // A trade's number from its index, and no trade's (-1) as it is.
  ws.ApartTradeIndex.items[0] = -1;
  std::int32_t* const newIndex = ws.ApartTradeIndex.items + 1;
  std::int32_t* const byNumber = newIndex + tradeCount;
  // Every trade at one of its market's entries: else walked again, or, in a
  // run that ends here, left in the markets' order.
  if (!NumberTradesByEntries(ws, trades.items, tradesEnd, walked, newIndex, byNumber)) return Unordered(w);
  // Every note is its market's, at one of its entries: else as above.
  const BarPosInfo* const placed = PlaceNotesInMergedOrder(merged, nextNote, ws.ApartNotes.items, newIndex);
  if (placed - ws.ApartNotes.items != noteCount) return Unordered(w);
  // The notes in their new order take the notes' place; the block they
  // leave keeps for the next run.
  const std::int32_t growBy = notes.growBy;
  std::swap(notes, ws.ApartNotes);
  notes.count = noteCount;
  notes.growBy = growBy;
  notes.error = 0;
  for (std::int32_t m = 0; m < n; ++m) {
    std::int32_t& open = ws.OpenTrade.items[m];
    if (open >= 0) open = newIndex[open];
  }
  // The trades moved to their numbers, each cycle of the moves in turn: a
  // place takes the trade numbered so, whose own place is filled next; the
  // cycle's first trade, put aside, fills its last place. Each trade is
  // copied once, as a whole.
  TradeData* const items = trades.items;
  constexpr std::size_t kTrade = sizeof(TradeData);
  for (std::int32_t t = 0; t < tradeCount; ++t) {
    std::int32_t source = byNumber[t];
    if (source == t || source < 0) continue;
    TradeData first;
    std::memcpy(static_cast<void*>(&first), &items[t], kTrade);
    std::int32_t at = t;
    do {
      byNumber[at] = -1;
      std::memcpy(static_cast<void*>(&items[at]), &items[source], kTrade);
      at = source;
      source = byNumber[at];
    } while (source != t);
    byNumber[at] = -1;
    std::memcpy(static_cast<void*>(&items[at]), &first, kTrade);
  }

  // The orders left queued, in the order the walk over the merged bars
  // leaves them. There each order stands where its placement put it: at the
  // back, or (its market holding a position at its signal bar's close,
  // which moves that bar's exits and entries of the market to the front) at
  // the front; beside an order of the same close where it has a partner.
  // Nothing else moves an order among other markets' orders but a pass over
  // the queue that ends part way, looked for once the keys are known. So its
  // place among them is given by its signal bar's merged entry, negative
  // where at the front (later ones further ahead), ties only among a market's
  // own orders, which keep their own order.
  std::array<std::int64_t, 32> keys{};  // more orders left than this: walked again
  const std::int32_t left = ws.ApartOrders.count;
  bool keyed = left <= static_cast<std::int32_t>(keys.size());
  for (std::int32_t i = 0; i < left && keyed; ++i) {
    const TradeOrder& o = ws.ApartOrders.items[i];
    // The signal bar's merged entry, sought from the end: the orders left are
    // the last closes'.
    std::int32_t e = merged.count - 1;
    while (e >= 0 && (merged.items[e].market != o.marketIndex || merged.items[e].bar != o.signalBar)) --e;
    if (e < 0) {
      keyed = false;
      break;
    }
    // Whether the market held a position at that close: its last trade entered
    // by then is still open.
    bool held = false;
    for (std::int32_t t = tradeCount - 1; t >= 0; --t) {
      const TradeData& trade = trades.items[t];
      if (trade.marketIndex != o.marketIndex || trade.entryBar > o.signalBar) continue;
      held = trade.isOpen != 0 || trade.exitBar > o.signalBar;
      break;
    }
    const bool ahead = held && (o.category == kCategoryExit || o.category == kCategoryEntry);
    keys[static_cast<std::size_t>(i)] = ahead ? -static_cast<std::int64_t>(e) - 1 : e;
    // A market's own orders stand in that order already, or the key is not
    // known.
    if (i > 0 && ws.ApartOrders.items[i - 1].marketIndex == o.marketIndex &&
        keys[static_cast<std::size_t>(i - 1)] > keys[static_cast<std::size_t>(i)])
      keyed = false;
  }
  // Not known: the run is walked again over the merged bars; one that ends
  // here keeps the keys' order where there are keys.
  if (!keyed || !LeftOrdersKeepTheirTurns(w, keys, left)) {
    if (!RunEnds(w)) return ApartWalk::Again;
    if (!keyed) return QueueOrdersAsWalked(ws);
  }
  GPQueueF<TradeOrder>& q = ws.PendingOrders;
  q.front = 0;
  q.back = -1;
  // By their keys, ties in the order they were left in.
  std::array<std::int32_t, 32> order{};
  std::iota(order.begin(), order.begin() + left, 0);
  std::sort(order.begin(), order.begin() + left, [&keys](std::int32_t x, std::int32_t y) {
    const std::int64_t kx = keys[static_cast<std::size_t>(x)], ky = keys[static_cast<std::size_t>(y)];
    return kx < ky || (kx == ky && x < y);
  });
  for (std::int32_t i = 0; i < left; ++i) q.Push(ws.ApartOrders.items[order[static_cast<std::size_t>(i)]]);
  ws.WalksApart = 1;
  return ApartWalk::Done;
}
