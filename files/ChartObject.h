#pragma once
// One chart window of a project as the project file keeps it: the market it
// shows, whether it shows the selected strategy's trades and the market's ideal
// trades, and the chart's number.

#include <cstddef>
#include <cstdint>

#include "core/GPArray.h"
#include "data/GPPrices.h"
#include "platform/Serializable.h"

// The newest project layout a chart record is read from.
inline constexpr std::int32_t kNewestChartVersion = 50100;

class ChartObject : public platform::Serializable {
 public:
  GPPrices prices;              // the market's definition; a chart window's copy also holds its bars
  std::int32_t showTrades = 0;  // 1: the chart shows the selected strategy's trades
  std::int32_t showIdeal = 0;   // 1: the chart shows the market's ideal trades
  std::int32_t chartNumber = 0; // links a chart window to its record

  // Stores show trades, chart number, the market and show ideal trades, always
  // in the newest layout. Loads by the file version set on the archive: files up
  // to 17210 hold no record (this record is left empty), files up to 31000 have
  // no show-ideal number. A load that fails posts
  // "Chart data not read. Incompatible file or version." (the file could not be
  // read) or "Chart data not read. Incompatible file contents." (anything else,
  // a record above 50100 too) and throws ArchiveException; this record is then
  // unchanged.
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "ChartObject"; }

  // Empties the market and sets the numbers to 0.
  void Reset();
};

// Gives every chart of a loaded project a number of its own: records of older
// files all carry 0 (or repeat a number), and a chart is closed by its number.
// Numbers in use are kept; the others get `nextNumber` + 1 onwards, and
// `nextNumber` ends at the highest number given. True when a number changed.
bool NumberLoadedCharts(ChartObject* charts, std::size_t count, std::int32_t& nextNumber);

// Closing a chart window: removes the first record with the window's number.
// False when no record has it (the window still closes).
bool RemoveChartRecord(GPArray<ChartObject>& charts, std::int32_t chartNumber);
