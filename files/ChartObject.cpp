/*
 * Stores and loads one chart record and keeps the chart numbers of a list distinct. A load goes by
 * the schema the caller has set on the archive, fills a local record and copies it over only after
 * the last read. Numbering is a separate pass over the whole list after loading, since a single
 * record can't tell whether its number is taken. Removal then finds a record by that number.
 */
#include "files/ChartObject.h"

#include <new>
#include <string>
#include <unordered_set>

#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/MarketPricesArchive.h"
#include "platform/Archive.h"

using platform::Archive;
using platform::ArchiveException;

namespace {
constexpr std::int32_t kWithIdeal = 31000;     // above: the show-ideal number follows the market
constexpr std::int32_t kWithoutCharts = 17210;  // up to: files kept no chart records
}

void ChartObject::Reset() {
  prices.Reset();
  showTrades = 0;
  showIdeal = 0;
  chartNumber = 0;
}

void ChartObject::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    // The market writer follows the schema: a record is always stored whole.
    ar.SetSchema(kNewestChartVersion);
    ar.WriteInt32(showTrades);
    ar.WriteInt32(chartNumber);
    SerializeMarketPrices(prices, ar, DataFolderList);
    // The market's record runs on the same archive, so the chart's own version is set again before
    // anything that follows it.
    ar.SetSchema(kNewestChartVersion);
    // Written last because files up to 31000 end with the market; the load reads in this same
    // order.
    ar.WriteInt32(showIdeal);
    return;
  }
  const int version = ar.GetSchema();
  if (version <= kWithoutCharts) {
    Reset();
    return;
  }
  if (version > kNewestChartVersion) {
    // Not a failure of the file: its contents are of a layout this program does not know.
    PostOutputMessage(L"Chart data not read. Incompatible file contents.", 1);
    // Thrown ahead of the try block, so the handler below does not post a second message.
    ar.Fail(ArchiveException::Cause::BadSchema, "chart record of version " + std::to_string(version));
  }
  ChartObject loaded;
  try {
    loaded.showTrades = ar.ReadInt32();
    loaded.chartNumber = ar.ReadInt32();
    SerializeMarketPrices(loaded.prices, ar, DataFolderList);
    ar.SetSchema(version);
    if (version > kWithIdeal) loaded.showIdeal = ar.ReadInt32();
  } catch (const ArchiveException& error) {
    const bool fileFailure = error.cause() == ArchiveException::Cause::OpenFailed ||
                             error.cause() == ArchiveException::Cause::ReadFailed;
    PostOutputMessage(fileFailure ? L"Chart data not read. Incompatible file or version."
                                  : L"Chart data not read. Incompatible file contents.",
                      1);
    throw;
  } catch (const std::bad_alloc&) {
    PostOutputMessage(L"Chart data not read. Incompatible file contents.", 1);
    ar.Fail(ArchiveException::Cause::BadData, "chart record");
  }
  prices = loaded.prices;
  showTrades = loaded.showTrades;
  showIdeal = loaded.showIdeal;
  chartNumber = loaded.chartNumber;
}

bool NumberLoadedCharts(ChartObject* charts, std::size_t count, std::int32_t& nextNumber) {
  // The highest number is found first, so a new number can't take one that a later record holds.
  // With numbers 0, 5, 5 and `nextNumber` 2, it rises to 5, the records become 6, 5, 7 and it ends
  // at 7.
  for (std::size_t i = 0; i < count; ++i)
    if (charts[i].chartNumber > nextNumber) nextNumber = charts[i].chartNumber;
  bool changed = false;
  std::unordered_set<std::int32_t> used;
  for (std::size_t i = 0; i < count; ++i) {
    ChartObject& chart = charts[i];
    if (chart.chartNumber <= 0 || !used.insert(chart.chartNumber).second) {
      chart.chartNumber = ++nextNumber;
      used.insert(chart.chartNumber);
      changed = true;
    }
  }
  return changed;
}

bool RemoveChartRecord(GPArray<ChartObject>& charts, std::int32_t chartNumber) {
  for (std::int32_t i = 0; i < charts.count; ++i) {
    if (charts[i].chartNumber != chartNumber) continue;
    charts.RemoveAt(i);
    return true;
  }
  return false;
}
