#include "eval/ApartNotes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "eval/MarketBarMerge.h"

namespace {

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

// The notes placed from entry `p` on while the merged bars take the markets
// in turn, 0 to kMarkets - 1 at each of their dates (as markets of one
// calendar do): each market's next note then stays in a register of its
// own, not in a list read and written by the entry's market. A turn takes
// at most one note of each market: the turns are taken as many at a time as
// the market with the fewest notes left has, so that each market's next note
// stays its own, which matches only an entry of that market, and a match
// needs no look at the entry's market. A market whose notes are all placed
// looks at `noMarket` from then on, the note of no market after the last
// market's, which no entry matches (its next note would otherwise be the
// next market's first, which an entry of that market out of turn would
// take). `noteEnd` is where each market's notes end. Returns the first entry
// not taken: `stop`, one of the last fewer than kMarkets entries, or the
// entry where the turn breaks (one of another market than its place in the
// turn).
template <int kMarkets>
const SortedBars* PlaceNotesByTurns(const SortedBars* p, const SortedBars* const stop, ApartNoteBlocks& nextNote,
                                   const ApartNoteBlocks& noteEnd, const BarPosInfo* noMarket, BarPosInfo*& out,
                                   const std::int32_t* newIndex) {
  std::array<const BarPosInfo*, kMarkets> next;
  for (int m = 0; m < kMarkets; ++m) next[static_cast<std::size_t>(m)] = nextNote[static_cast<std::size_t>(m)];
  BarPosInfo* o = out;
  // The markets' next notes and the next place given back, with the entry to go on from.
  auto giveBack = [&](const SortedBars* at) {
    for (int m = 0; m < kMarkets; ++m) nextNote[static_cast<std::size_t>(m)] = next[static_cast<std::size_t>(m)];
    out = o;
    return at;
  };
  for (;;) {
    // As many whole turns as are left up to `stop` and as the fewest notes
    // left allow: markets have bars without notes, so that fewer notes than
    // turns are placed, and the next count is larger.
    std::ptrdiff_t turns = (stop - p) / kMarkets;
#pragma GCC unroll 8
    for (int m = 0; m < kMarkets; ++m) {
      const std::size_t k = static_cast<std::size_t>(m);
      // (noMarket lies after every market's notes.)
      const std::ptrdiff_t left = noteEnd[k] - next[k];
      if (left > 0)
        turns = std::min(turns, left);
      else
        next[k] = noMarket;
    }
    if (turns == 0) return giveBack(p);
    for (const SortedBars* const turnsEnd = p + turns * kMarkets; p != turnsEnd; p += kMarkets) {
#pragma GCC unroll 8
      for (int m = 0; m < kMarkets; ++m) {
        const std::size_t k = static_cast<std::size_t>(m);
        std::uint64_t entryKey = 0;
        std::memcpy(&entryKey, p + m, sizeof(entryKey));
        if (PlaceNote(next[k], entryKey, o, newIndex)) [[likely]] {
          ++o;
          ++next[k];
        } else if (p[m].market != m) {
          return giveBack(p + m);
        }
      }
    }
  }
}

}  // namespace

BarPosInfo* PlaceNotesInMergedOrder(EvalWorkspace& ws, const GPArrayF<SortedBars>& merged, std::int32_t markets,
                                    ApartNoteBlocks& nextNote, const ApartNoteBlocks& noteEnd,
                                    const BarPosInfo* noMarket, BarPosInfo* out, const std::int32_t* newIndex) {
  const std::int32_t n = markets;
  const SortedBars* p = merged.items;
  const SortedBars* const stop = p + merged.count;
  // Where the markets take their turns in the merged bars, by those turns;
  // where a turn breaks, entry by entry up to the next entry of the first
  // market. Turns that keep breaking soon are given up.
  std::ptrdiff_t byTurns = 0;
  if (ws.NotesByMarketTurns && n >= 2 && n <= 4) {
    constexpr std::int32_t kTries = 16, kLongTurn = 64;
    for (std::int32_t tries = kTries; p < stop && tries > 0;) {
      const SortedBars* const turnFrom = p;
      p = n == 2   ? PlaceNotesByTurns<2>(p, stop, nextNote, noteEnd, noMarket, out, newIndex)
          : n == 3 ? PlaceNotesByTurns<3>(p, stop, nextNote, noteEnd, noMarket, out, newIndex)
                   : PlaceNotesByTurns<4>(p, stop, nextNote, noteEnd, noMarket, out, newIndex);
      byTurns += p - turnFrom;
      tries = p - turnFrom >= kLongTurn ? kTries : tries - 1;
      while (p < stop) {
        std::uint64_t entryKey = 0;
        std::memcpy(&entryKey, p, sizeof(entryKey));
        const std::size_t m = static_cast<std::size_t>(p->market);
        if (PlaceNote(nextNote[m], entryKey, out, newIndex)) {
          ++out;
          ++nextNote[m];
        }
        if (++p < stop && p->market == 0) break;
      }
    }
  }
  ws.NotesByTurns = static_cast<std::int32_t>(byTurns);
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
