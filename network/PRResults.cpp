/*
 * Clears, stores and loads the results of a network run. Each record has a store branch and a load
 * branch that must list the same fields in the same order, since nothing in the stream names them.
 * Loading resets the object before it reads, so a failure part-way leaves a mix of cleared and
 * newly read fields, and the caller gets the exception.
 */
#include "network/PRResults.h"

#include "core/CountedArrayArchive.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/MarketPricesArchive.h"
#include "platform/Archive.h"

void PRResults::Reset() {
  for (int s = 0; s < kPRSegments; ++s) {
    fitness[s] = 0.0f;
    metrics[s].Reset();
  }
  FreePredictions();
  priceResults.RemoveAll();
  resetFlag = 1;
}

// Empties the predicted series but keeps each market's record, data series and first date in the
// list.
void PRResults::FreePredictions() {
  for (PriceResults& result : priceResults) result.predicted.RemoveAll();
}

namespace {

// Count, market record, data series, first date.
constexpr std::size_t kPriceResultMinBytes = 4 + kMinMarketRecordBytes + 4 + 12;

void SerializePriceResult(PriceResults& result, platform::Archive& archive) {
  if (archive.IsStoring()) {
    StoreCountedArray(archive, result.predicted, [&](float price) { archive.WriteFloat(price); });
    SerializeMarketPrices(result.prices, archive, DataFolderList);
    archive.WriteInt32(result.dataSeries);
    archive.WriteDateTime(result.firstDate);
    return;
  }
  LoadCountedArray(archive, result.predicted, sizeof(float), {"predicted prices could not be allocated"},
                   [&](float& price) { price = archive.ReadFloat(); });
  SerializeMarketPrices(result.prices, archive, DataFolderList);
  result.dataSeries = archive.ReadInt32();
  result.firstDate = archive.ReadDateTime();
}

}  // namespace

void PRResults::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    for (float f : fitness) archive.WriteFloat(f);
    archive.WriteInt32(resetFlag);
    for (PRMetrics& m : metrics) m.Serialize(archive);
    StoreCountedArray(archive, priceResults, [&](PriceResults& result) { SerializePriceResult(result, archive); });
    return;
  }
  // Reset leaves resetFlag at 1 until the stored flag replaces it, so a failure within the fitness
  // values leaves the object marked as reset.
  Reset();
  try {
    for (float& f : fitness) f = archive.ReadFloat();
    resetFlag = archive.ReadInt32();
    for (PRMetrics& m : metrics) m.Serialize(archive);
    LoadCountedArray(archive, priceResults, kPriceResultMinBytes, {"price results could not be allocated"},
                     [&](PriceResults& result) { SerializePriceResult(result, archive); });
  } catch (const platform::ArchiveException&) {
    PostOutputMessage(L"Deep neural network results data not read. Incompatible file contents.", 1);
    throw;
  }
}
