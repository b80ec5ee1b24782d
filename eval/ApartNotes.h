#pragma once
// The notes of markets walked one market at a time put in the merged bars'
// order (ApartNotes.cpp).

#include <array>
#include <cstdint>

#include "eval/EvalWorkspace.h"

// The most markets walked one at a time.
inline constexpr std::int32_t kApartMarkets = 8;
// Each market's place in its notes: the next one, or where they end.
using ApartNoteBlocks = std::array<const BarPosInfo*, kApartMarkets>;

// Places the notes of the `markets` markets, each market's from nextNote to
// noteEnd in bar order, at the entries of `merged` of their markets and bars,
// in the merged order, from `out` on, their trades' numbers from `newIndex`
// (by index, -1 as it is); moves nextNote past those placed. `noMarket` is a
// note of no market after the last market's notes. Returns the end of the
// notes placed: those of every market where each is at one of its market's
// entries. Counts the entries taken by the markets' turns in ws.NotesByTurns.
BarPosInfo* PlaceNotesInMergedOrder(EvalWorkspace& ws, const GPArrayF<SortedBars>& merged, std::int32_t markets,
                                    ApartNoteBlocks& nextNote, const ApartNoteBlocks& noteEnd,
                                    const BarPosInfo* noMarket, BarPosInfo* out, const std::int32_t* newIndex);
