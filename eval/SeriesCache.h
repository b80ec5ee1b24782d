#pragma once
// Series a worker computed for the strategies it evaluated before, kept for
// the ones it evaluates next: the strategies of a build are bred from each
// other's trees and share many of their indicators, so many series an
// evaluation asks for were computed already. A series is found by a key that
// holds everything it was computed from (see SeriesKeys.h); a key is compared
// word for word, never by its hash alone.
//
// The cache holds at most its bound in bytes (series and keys); the least
// recently used series go first when a new one needs room. The series lie in
// blocks of one length (the longest series kept), carved out of large pieces
// of memory made present at once: a series dropped leaves its block to the
// next, so a full cache asks for no memory and touches no fresh page. Each
// worker owns its cache: nothing here is shared between threads, so it takes
// no lock.

#include <cstdint>

#include "core/GPArray.h"

class SeriesCache {
 public:
  // The words that say what a series was computed from, with their hash.
  struct Key {
    const std::uint64_t* words = nullptr;
    std::int32_t count = 0;
    std::uint64_t hash = 0;
  };
  // A series found, and the indicator index its computation left in the error record.
  struct Found {
    const double* values = nullptr;
    std::int32_t count = 0;
    std::int32_t indicatorIndex = 0;
  };

  // The bound of the series kept by all the workers of a run together: a
  // sixteenth of the machine's memory, at most 256 MB.
  static std::int64_t DefaultBytes();
  // The bound of one of `workers` workers: its share of DefaultBytes, at
  // most 64 MB (more keeps few more series that come again, and costs the
  // copies of the series that do not). A workspace's cache starts with the
  // bound of a lone worker.
  static std::int64_t WorkerBytes(std::int32_t workers);

  SeriesCache();
  ~SeriesCache();
  SeriesCache(const SeriesCache&) = delete;
  SeriesCache& operator=(const SeriesCache&) = delete;

  // A bound of 0 or less keeps nothing; another bound forgets every series.
  void SetBound(std::int64_t bytes);
  std::int64_t Bound() const { return bound_; }
  // Bytes of storage held: the blocks, kept series' or free, and the keys
  // (besides a fixed 256 kB of the keys offered).
  std::int64_t BytesHeld() const { return held_; }
  std::int32_t SeriesKept() const { return live_; }

  // The series kept under `key`, now the most recently used; none when not kept.
  Found Find(const Key& key);
  // Keeps a copy of the `count` values under `key` with the indicator index,
  // once the key was offered before or where it is known to be asked for
  // `again` (a series met only once is never asked for again, and keeping
  // each would only fill fresh memory); false when it is not kept (offered
  // first, too large for the bound, or storage refused).
  bool Keep(const Key& key, const double* values, std::int32_t count, std::int32_t indicatorIndex,
            bool again = false);
  // Forgets the `count` most recently used series.
  void DropNewest(std::int64_t count);
  // Forgets every series and every key offered, keeping the storage for the next.
  void Forget();
  // Forgets every series and gives all storage back.
  void Clear();

  // Since the cache was made: lookups that found a series, those that did
  // not, and the series kept.
  std::int64_t hits = 0, misses = 0, kept = 0;

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::int32_t count = 0;  // values of the series
    std::int32_t indicatorIndex = 0;
    std::int32_t older = -1, newer = -1;  // the recency list; -1 at its ends
    bool live = false;
  };

  std::int32_t Lookup(const Key& key) const;  // the live slot holding the key, or -1
  double* Block(std::int32_t slot) const;
  void Unlink(std::int32_t slot);
  void LinkNewest(std::int32_t slot);
  void Drop(std::int32_t slot);  // forgotten: out of the table and the recency list, onto the free list
  void Place(std::int32_t slot);  // into the hash table
  void Unplace(std::int32_t slot);
  bool AddPiece();                // a piece of blocks more, with their slots
  std::int32_t FreeSlot();        // a slot for a new series, or -1
  void SetBlockLength(std::int32_t count);
  void ReleaseSeries();  // every series and block, the offered keys kept

  std::int64_t bound_ = 0;
  std::int64_t held_ = 0;
  std::int32_t live_ = 0;
  std::int32_t newest_ = -1, oldest_ = -1;
  std::int32_t blockLength_ = 0;     // values per block
  std::int32_t blocksPerPiece_ = 0;
  std::int64_t pieceBytes_ = 0;
  GPArrayF<double*> pieces_;         // each holds blocksPerPiece_ blocks
  GPArrayF<Slot> slots_;             // slot s uses block s
  GPArrayF<GPArrayF<std::uint64_t>> keys_;
  GPArrayF<std::int32_t> free_;      // slots holding no series
  GPArrayF<std::int32_t> table_;     // open addressing over the live slots, -1 free; a power of two long
  // The hashes of keys offered and not kept, one place per hash's low bits:
  // a key offered again is kept.
  GPArrayF<std::uint64_t> offered_;
};
