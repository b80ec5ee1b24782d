#include "network/PRResults.h"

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

void PRResults::FreePredictions() {
  for (PriceResults& result : priceResults) result.predicted.RemoveAll();
}

namespace {

// Count, market record, data series, first date.
constexpr std::size_t kPriceResultMinBytes = 4 + kMinMarketRecordBytes + 4 + 12;

void SerializePriceResult(PriceResults& result, platform::Archive& archive) {
  if (archive.IsStoring()) {
    archive.WriteInt32(result.predicted.count);
    for (float price : result.predicted) archive.WriteFloat(price);
    SerializeMarketPrices(result.prices, archive, DataFolderList);
    archive.WriteInt32(result.dataSeries);
    archive.WriteDateTime(result.firstDate);
    return;
  }
  const std::int32_t n = archive.ReadCount(sizeof(float));
  result.predicted.SetSize(n);
  if (n > 0 && result.predicted.count != n)
    archive.Fail(platform::ArchiveException::Cause::BadData, "predicted prices could not be allocated");
  for (float& price : result.predicted) price = archive.ReadFloat();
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
    archive.WriteInt32(priceResults.count);
    for (PriceResults& result : priceResults) SerializePriceResult(result, archive);
    return;
  }
  Reset();
  try {
    for (float& f : fitness) f = archive.ReadFloat();
    resetFlag = archive.ReadInt32();
    for (PRMetrics& m : metrics) m.Serialize(archive);
    const std::int32_t n = archive.ReadCount(kPriceResultMinBytes);
    for (std::int32_t i = 0; i < n; ++i) {
      PriceResults result;
      SerializePriceResult(result, archive);
      priceResults.Add(result);
    }
  } catch (const platform::ArchiveException&) {
    PostOutputMessage(L"Deep neural network results data not read. Incompatible file contents.", 1);
    throw;
  }
}
