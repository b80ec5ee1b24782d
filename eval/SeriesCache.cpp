/*
 * Keeps copies of computed series under keys of 64-bit words, within a byte bound, giving up the
 * least recently used first. A slot number ties a series together: it picks the key, the block of
 * values inside a piece, the links in the order of use and the entry in an open-addressed hash
 * table. Keep normally takes a series in at its second offer and finds it a slot from the free
 * list, a new piece or the oldest series. The blocks share one length, so a longer series empties
 * the cache and sets it anew.
 */
#include "eval/SeriesCache.h"

#include <algorithm>
#include <cstring>

#include "eval/EvalWorkspace.h"
#include "platform/LargePages.h"
#include "platform/MemoryStatus.h"
#include "rules/WideRows.h"

namespace {

constexpr std::int64_t kMostDefaultBytes = std::int64_t{256} << 20;
constexpr std::int64_t kMostWorkerBytes = std::int64_t{64} << 20;
constexpr std::int64_t kFallbackBytes = std::int64_t{64} << 20;  // when the machine's memory is not known
// Blocks come in pieces of about this size: large enough to be made present
// in one call (and backed by large pages), small enough for a small bound.
constexpr std::int64_t kPieceBytes = std::int64_t{4} << 20;
constexpr std::int64_t kLargePage = std::int64_t{2} << 20;
// A power of two, since Keep masks the hash with it. The table of offers is not counted in held_.
constexpr std::int32_t kOfferedPlaces = 1 << 15;
constexpr std::int32_t kBlockRounding = 8;  // values: blocks start on a 64-byte line

std::int64_t WordBytes(std::int64_t words) { return words * static_cast<std::int64_t>(sizeof(std::uint64_t)); }
std::int64_t ValueBytes(std::int64_t values) { return values * static_cast<std::int64_t>(sizeof(double)); }

}  // namespace

// A sixteenth of physical memory, up to the cap: 2 GiB gives 128 MiB, while 8 GiB would give 512
// and is cut to 256. Worked out once for the process.
std::int64_t SeriesCache::DefaultBytes() {
  static const std::int64_t bytes = [] {
    const platform::MemoryStatus memory = platform::QueryMemoryStatus();
    if (!memory.valid || memory.totalPhysicalBytes == 0) return kFallbackBytes;
    return std::min<std::int64_t>(kMostDefaultBytes, static_cast<std::int64_t>(memory.totalPhysicalBytes / 16));
  }();
  return bytes;
}

// With a default of 256 MiB, 8 workers get 32 MiB each, while a single one is held to the cap of
// 64. A count below 1 is taken as 1.
std::int64_t SeriesCache::WorkerBytes(std::int32_t workers) {
  return std::min(kMostWorkerBytes, DefaultBytes() / std::max(workers, 1));
}

SeriesCache::SeriesCache() : bound_(WorkerBytes(1)) {}

SeriesCache::~SeriesCache() {
  Clear();
}

// A changed bound empties the cache, as the piece size was fitted to the old one; the same bound
// leaves the series in place.
void SeriesCache::SetBound(std::int64_t bytes) {
  bytes = std::max<std::int64_t>(bytes, 0);
  if (bytes == bound_) return;
  Clear();
  bound_ = bytes;
}

void SeriesCache::Clear() {
  ReleaseSeries();
  offered_.RemoveAll();
}

// Drops the series but keeps the pieces and key storage for reuse, unlike Clear. Offers start over
// too.
void SeriesCache::Forget() {
  for (std::int32_t slot = oldest_; slot >= 0; slot = oldest_) Drop(slot);
  std::fill(offered_.begin(), offered_.end(), 0);
}

// The pieces are raw blocks, so they must be released before their list is emptied. The offers
// stay, so a change of block length does not make series wait for another offer. A block length of
// 0 makes the next Keep set one.
void SeriesCache::ReleaseSeries() {
  for (double* piece : pieces_) platform::ReleaseLargePageBlock(piece);
  pieces_.RemoveAll();
  slots_.RemoveAll();
  keys_.RemoveAll();
  free_.RemoveAll();
  table_.RemoveAll();
  held_ = 0;
  live_ = 0;
  newest_ = oldest_ = -1;
  blockLength_ = blocksPerPiece_ = 0;
  pieceBytes_ = 0;
}

double* SeriesCache::Block(std::int32_t slot) const {
  return pieces_.items[slot / blocksPerPiece_] + static_cast<std::int64_t>(slot % blocksPerPiece_) * blockLength_;
}

// The probe ends because AddPiece makes the table at least twice as large as the number of slots,
// so an empty entry is always met. The hash is compared first and the words decide, so keys with
// equal hashes are never confused.
std::int32_t SeriesCache::Lookup(const Key& key) const {
  if (table_.count == 0) return -1;
  const std::uint64_t mask = static_cast<std::uint64_t>(table_.count - 1);
  for (std::uint64_t at = key.hash & mask;; at = (at + 1) & mask) {
    const std::int32_t slot = table_.items[at];
    if (slot < 0) return -1;
    const GPArrayF<std::uint64_t>& words = keys_.items[slot];
    if (slots_.items[slot].hash == key.hash && words.count == key.count &&
        std::memcmp(words.items, key.words, sizeof(std::uint64_t) * static_cast<std::size_t>(key.count)) == 0)
      return slot;
  }
}

// The slot's hash must be set and the slot not yet in the table: no check is made for a second
// entry.
void SeriesCache::Place(std::int32_t slot) {
  const std::uint64_t mask = static_cast<std::uint64_t>(table_.count - 1);
  std::uint64_t at = slots_.items[slot].hash & mask;
  while (table_.items[at] >= 0) at = (at + 1) & mask;
  table_.items[at] = slot;
}

// Takes the slot out of the table, moving back the entries after it that
// would no longer be found past the hole (linear probing needs no marks).
void SeriesCache::Unplace(std::int32_t slot) {
  const std::uint64_t mask = static_cast<std::uint64_t>(table_.count - 1);
  std::uint64_t hole = slots_.items[slot].hash & mask;
  while (table_.items[hole] != slot) hole = (hole + 1) & mask;
  table_.items[hole] = -1;
  // With 8 entries and the hole at 2, an entry at 4 whose home is 3 stays, but one whose home is 1
  // moves to 2, since its probe would stop at the hole. Its old place is then the hole, until an
  // empty entry ends the run.
  for (std::uint64_t at = (hole + 1) & mask; table_.items[at] >= 0; at = (at + 1) & mask) {
    const std::uint64_t home = slots_.items[table_.items[at]].hash & mask;
    // The entry stays where the hole does not lie between its home and its place.
    const bool stays = hole <= at ? (home > hole && home <= at) : (home > hole || home <= at);
    if (stays) continue;
    table_.items[hole] = table_.items[at];
    table_.items[at] = -1;
    hole = at;
  }
}

// The slot must be in the list: with both links at -1 an unlinked one would be taken for the sole
// entry and empty the list.
void SeriesCache::Unlink(std::int32_t slot) {
  Slot& s = slots_.items[slot];
  if (s.older >= 0) slots_.items[s.older].newer = s.newer;
  else oldest_ = s.newer;
  if (s.newer >= 0) slots_.items[s.newer].older = s.older;
  else newest_ = s.older;
  s.older = s.newer = -1;
}

void SeriesCache::LinkNewest(std::int32_t slot) {
  Slot& s = slots_.items[slot];
  s.older = newest_;
  s.newer = -1;
  if (newest_ >= 0) slots_.items[newest_].newer = slot;
  newest_ = slot;
  if (oldest_ < 0) oldest_ = slot;
}

// Takes a live slot out of use. Its key storage stays for the next series and still counts in
// held_.
void SeriesCache::Drop(std::int32_t slot) {
  Unplace(slot);
  Unlink(slot);
  slots_.items[slot].live = false;
  --live_;
  free_.items[free_.count++] = slot;  // each slot is on the list at most once: it has room
}

// For 1001 values the blocks have 1008, or 8064 bytes, and a piece of 4 MiB holds 520 of them.
void SeriesCache::SetBlockLength(std::int32_t count) {
  ReleaseSeries();
  blockLength_ = (count + kBlockRounding - 1) / kBlockRounding * kBlockRounding;
  const std::int64_t blockBytes = ValueBytes(blockLength_);
  // Whole large pages, unless the bound holds less than one piece.
  std::int64_t piece = (std::max(kPieceBytes, blockBytes) + kLargePage - 1) / kLargePage * kLargePage;
  // A bound of 1 MiB then gives 130 such blocks. Where not even one fits, the piece has 0 blocks
  // and AddPiece refuses.
  if (piece > bound_) piece = bound_ / blockBytes * blockBytes;
  blocksPerPiece_ = static_cast<std::int32_t>(piece / blockBytes);
  pieceBytes_ = piece;
}

// Adds one piece and its slots, if the bound allows. The new table and free list are allocated
// before the slots grow, so a refusal there leaves the slots in use untouched.
bool SeriesCache::AddPiece() {
  if (blocksPerPiece_ <= 0 || held_ + pieceBytes_ > bound_) return false;
  const std::int32_t was = slots_.count;
  const std::int32_t n = was + blocksPerPiece_;
  GPArrayF<std::int32_t> table;
  std::int32_t tableSize = 64;
  while (tableSize < 2 * n) tableSize *= 2;
  if (pieces_.count == pieces_.capacity) {
    GPArrayF<double*> grown;
    if (!FitCount(grown, std::max(8, 2 * pieces_.count))) return false;
    std::copy_n(pieces_.items, pieces_.count, grown.items);
    grown.count = pieces_.count;
    std::swap(grown, pieces_);
  }
  GPArrayF<std::int32_t> freeSlots;
  if (!FitCount(table, tableSize) || !FitCount(freeSlots, n)) return false;
  slots_.SetSize(n);
  keys_.SetSize(n);
  double* piece = slots_.count == n && keys_.count == n
                      ? static_cast<double*>(platform::AllocateLargePageBlock(static_cast<std::size_t>(pieceBytes_)))
                      : nullptr;
  // Without the block the slots go back to their old number; the lists below are still rebuilt and
  // the series held remain findable.
  if (piece == nullptr) {
    slots_.SetSize(was);
    keys_.SetSize(was);
  } else {
    pieces_.items[pieces_.count++] = piece;
    held_ += pieceBytes_;
  }
  // The slots holding no series, listed anew with room for every slot.
  freeSlots.count = 0;
  // Walked downwards because FreeSlot takes from the end, so the lowest slots are used first.
  for (std::int32_t i = slots_.count - 1; i >= 0; --i)
    if (!slots_.items[i].live) freeSlots.items[freeSlots.count++] = i;
  std::swap(freeSlots, free_);
  std::fill(table.begin(), table.end(), -1);
  std::swap(table, table_);
  // The places depend on the table's size, so the live slots are entered again from their hashes.
  for (std::int32_t i = 0; i < slots_.count; ++i)
    if (slots_.items[i].live) Place(i);
  return piece != nullptr;
}

// Growing comes before evicting: the oldest series goes only when no slot is free and no piece can
// be added. Returns -1 when there is nothing to drop either.
std::int32_t SeriesCache::FreeSlot() {
  if (free_.count == 0 && !AddPiece() && oldest_ >= 0) Drop(oldest_);
  return free_.count > 0 ? free_.items[--free_.count] : -1;
}

// A hit becomes the newest, which puts off its eviction. The pointer leads into the cache's own
// block, so it must not be used once a later call may have dropped the series or released the
// pieces.
SeriesCache::Found SeriesCache::Find(const Key& key) {
  const std::int32_t slot = Lookup(key);
  if (slot < 0) {
    ++misses;
    return {};
  }
  ++hits;
  if (slot != newest_) {
    Unlink(slot);
    LinkNewest(slot);
  }
  const Slot& s = slots_.items[slot];
  return {Block(slot), s.count, s.indicatorIndex};
}

// Newest by use, not by when it was kept: a series just found goes before one kept after its last
// use.
void SeriesCache::DropNewest(std::int64_t count) {
  for (; count > 0 && newest_ >= 0; --count) Drop(newest_);
}

// True when the key is held afterwards. A key already held keeps its old values and its place in
// the order of use.
bool SeriesCache::Keep(const Key& key, const double* values, std::int32_t count, std::int32_t indicatorIndex,
                       bool again) {
  if (count <= 0 || ValueBytes(count) + WordBytes(key.count) > bound_) return false;
  if (Lookup(key) >= 0) return true;
  if (!again) {
    if (offered_.count == 0) {
      if (!FitCount(offered_, kOfferedPlaces)) return false;
      std::fill(offered_.begin(), offered_.end(), 0);
    }
    // Each place remembers one hash, so two keys sharing the low 15 bits push each other out and
    // may need further offers.
    std::uint64_t& offered = offered_.items[key.hash & (kOfferedPlaces - 1)];
    if (offered != key.hash) {
      offered = key.hash;
      return false;
    }
  }
  // A series longer than the blocks makes them all anew at its length.
  if (count > blockLength_) SetBlockLength(count);
  const std::int32_t slot = FreeSlot();
  if (slot < 0) return false;
  GPArrayF<std::uint64_t>& words = keys_.items[slot];
  // The slot may still own the storage of an earlier key, so its capacity is taken off and the new
  // one added, even when the fit fails.
  held_ -= WordBytes(words.capacity);
  const bool fits = FitCount(words, key.count);
  held_ += WordBytes(words.capacity);
  if (!fits) {
    // The slot is in neither the table nor the order of use yet, so returning it to the free list
    // undoes everything.
    free_.items[free_.count++] = slot;
    return false;
  }
  std::memcpy(words.items, key.words, sizeof(std::uint64_t) * static_cast<std::size_t>(key.count));
  indicators::CopyRow(values, count, Block(slot));
  Slot& s = slots_.items[slot];
  s.hash = key.hash;
  s.count = count;
  s.indicatorIndex = indicatorIndex;
  s.live = true;
  ++live_;
  ++kept;
  // Entered only once key, values and hash are in place, as Place reads the hash from the slot.
  Place(slot);
  LinkNewest(slot);
  // Keys longer than the ones before may leave the cache above its bound.
  while (held_ > bound_ && oldest_ >= 0 && oldest_ != slot) {
    // Dropping alone frees no bytes, so the key storage of the dropped slot is released as well.
    // The series just kept is spared.
    const std::int32_t old = oldest_;
    Drop(old);
    held_ -= WordBytes(keys_.items[old].capacity);
    keys_.items[old].RemoveAll();
  }
  return true;
}
