/*
 * Writes a trade to an archive and reads it back from current and older file versions. Store knows
 * only the newest layout, while Load and MinArchiveSize add groups of fields by version. The three
 * must agree on the order and size of the fields, so a new field has to be entered in all of them.
 */
#include "results/TradeData.h"

#include "platform/Archive.h"
#include "results/ArchiveVersions.h"

namespace {

// Uses the same version limit as ReadPrice, so that the computed size matches what is read.
std::size_t PriceSize(std::int32_t version) { return version <= archive_version::kDoublePrices ? 8 : 4; }

// Older files hold prices and money values as doubles; memory keeps floats.
float ReadPrice(platform::Archive& archive, std::int32_t version) {
  return version <= archive_version::kDoublePrices ? static_cast<float>(archive.ReadDouble()) : archive.ReadFloat();
}

constexpr std::size_t kDateSize = 12;  // status and day number
constexpr std::size_t kIntSize = 4;
constexpr std::size_t kShortestString = 1;

}  // namespace

void TradeData::Store(platform::Archive& archive) const {
  // The symbol goes out as text, because its handle is a pointer that means nothing in another
  // process.
  archive << entryDate << entryPrice << exitDate << exitPrice << stopPrice << direction << netProfit << risk
          << quantity << costs << entryOrderType << exitOrderType << symbol.Text() << isOpen << marketIndex
          << entrySignalPrice << exitSignalPrice;
}

void TradeData::Load(platform::Archive& archive, std::int32_t version) {
  using namespace archive_version;
  entryDate = archive.ReadDateTime();
  entryPrice = ReadPrice(archive, version);
  exitDate = archive.ReadDateTime();
  exitPrice = ReadPrice(archive, version);
  stopPrice = ReadPrice(archive, version);
  direction = archive.ReadInt32();
  netProfit = ReadPrice(archive, version);
  risk = ReadPrice(archive, version);
  // Trades of the oldest files were always of one share/contract.
  quantity = 1.0f;
  costs = 0.0f;
  entryOrderType = exitOrderType = 12;
  symbol = SymbolName();
  isOpen = 0;
  marketIndex = 0;
  entrySignalPrice = exitSignalPrice = 0.0f;
  if (version > kNoTradeSizes) {
    quantity = ReadPrice(archive, version);
    costs = ReadPrice(archive, version);
    entryOrderType = archive.ReadInt32();
    exitOrderType = archive.ReadInt32();
  }
  if (version > kLegacyMetricBlock) {
    symbol = SymbolName(archive.ReadString());
    isOpen = archive.ReadInt32();
    marketIndex = archive.ReadInt32();
  }
  if (version > kSeparateOpenProfit) {
    entrySignalPrice = ReadPrice(archive, version);
    exitSignalPrice = ReadPrice(archive, version);
  }
}

std::size_t TradeData::MinArchiveSize(std::int32_t version) {
  using namespace archive_version;
  const std::size_t price = PriceSize(version);
  // For the newest layout this is 24 + 20 + 4 = 48 bytes, then 16 for quantity, costs and order
  // types, 9 for symbol, open flag and market, and 8 for the signal prices: 81 in all. A longer
  // symbol name only adds to it.
  std::size_t size = 2 * kDateSize + 5 * price + kIntSize;
  if (version > kNoTradeSizes) size += 2 * price + 2 * kIntSize;
  if (version > kLegacyMetricBlock) size += kShortestString + 2 * kIntSize;
  if (version > kSeparateOpenProfit) size += 2 * price;
  return size;
}
