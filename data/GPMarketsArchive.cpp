/*
 * Stores and loads a set of markets through one archive, in a layout that depends on the schema
 * number. Storing writes each field in the newest layout; loading fills a fresh set and branches
 * on the schema for what older files lack. The list of used markets is not stored: UpdateIncluded
 * rebuilds it after a newer load, and older files supply it as indexes. Store and Load have to
 * keep the same field order.
 */
#include "core/CountedArrayArchive.h"
#include "data/GPMarkets.h"
#include "data/MarketPricesArchive.h"
#include "platform/Archive.h"

namespace {

constexpr int kWithUseAndSeries = 24100;  // above: used and dataSeries per market, no index list
constexpr int kWithIdealTrades = 31000;   // above: the five ideal-trade counts

void Store(GPMarkets& set, platform::Archive& ar, GPArray<std::wstring>& folders) {
  StoreCountedArray(ar, set.markets, [&](MarketData& market) {
    SerializeMarketPrices(market, ar, folders);
    ar.WriteInt32(market.used);
    ar.WriteInt32(market.dataSeries);
  });
  ar.WriteDateTime(set.startDate);
  ar.WriteDateTime(set.endDate);
  ar.WriteInt32(set.selectedMarket);
  ar.WriteInt32(set.idealTradesUsed);
  ar.WriteInt32(set.idealTradesTraining);
  ar.WriteInt32(set.idealTradesTest);
  ar.WriteInt32(set.idealTradesValidation);
  ar.WriteInt32(set.idealTradesTotal);
}

// Old files list the used markets by index; an index outside the markets read is ignored.
void ReadIndexList(GPMarkets& set, platform::Archive& ar) {
  const std::int32_t m = ar.ReadCount(sizeof(std::int32_t));
  set.included.Allocate(m);
  for (std::int32_t i = 0; i < m; ++i) {
    // The index is read before it is tested, so a skipped entry still moves the archive on. With 3
    // markets, the indexes 0, 5, 2 leave the list 0, 2.
    const std::int32_t index = ar.ReadInt32();
    if (index < 0 || index >= set.markets.count || set.included.items == nullptr) continue;
    set.included.items[set.included.count++] = index;
    set.markets[index].used = 1;
  }
}

void Load(GPMarkets& set, platform::Archive& ar, GPArray<std::wstring>& folders, int v) {
  const std::size_t minBytesEach = v > 10100 ? kMinMarketRecordBytes : 1;  // the oldest records are empty
  LoadCountedArray(ar, set.markets, minBytesEach, {"no storage for the markets"}, [&](MarketData& market) {
    SerializeMarketPrices(market, ar, folders);
    // Sets the schema back to the set's own after each nested market record, whatever that record
    // left in the archive.
    ar.SetSchema(v);
    if (v > kWithUseAndSeries) {
      market.used = ar.ReadInt32();
      market.dataSeries = ar.ReadInt32();
    }
  });
  set.startDate = ar.ReadDateTime();
  set.endDate = ar.ReadDateTime();
  set.selectedMarket = ar.ReadInt32();
  // The test is strict: a set of schema 31000 itself has no counts, and the fresh set's initial
  // values stay.
  if (v > kWithIdealTrades) {
    set.idealTradesUsed = ar.ReadInt32();
    set.idealTradesTraining = ar.ReadInt32();
    set.idealTradesTest = ar.ReadInt32();
    set.idealTradesValidation = ar.ReadInt32();
    set.idealTradesTotal = ar.ReadInt32();
  }
  if (v > kWithUseAndSeries)
    set.UpdateIncluded();
  else
    ReadIndexList(set, ar);
}

}  // namespace

void GPMarkets::SerializeMarkets(platform::Archive& archive, GPArray<std::wstring>& folders) {
  const int v = archive.GetSchema();
  if (archive.IsStoring()) {
    Store(*this, archive, folders);
  } else {
    GPMarkets loaded;  // replaces this set only when the whole set was read
    Load(loaded, archive, folders, v);
    *this = std::move(loaded);
  }
  archive.SetSchema(v);
}
