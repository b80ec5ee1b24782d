#pragma once
// One closed (or still open) simulated trade. A plain record: copies are byte
// copies and it needs no destructor, so lists of trades copy cheaply.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/DateTime.h"
#include "results/SymbolName.h"

namespace platform {
class Archive;
}

struct TradeData {
  float netProfit = 0.0f;  // after costs; for an open trade the gross open profit
  float costs = 0.0f;
  float risk = 0.0f;  // money at risk per share/contract, 0 without a stop
  std::int32_t direction = 2;  // 0 long, 1 short, 2 not set
  float entryPrice = 0.0f;
  float exitPrice = 0.0f;  // for an open trade the close of the market's last bar
  float stopPrice = 0.0f;
  float entrySignalPrice = 0.0f;
  float exitSignalPrice = 0.0f;
  platform::DateTime entryDate = platform::DateTime::MakeNull();
  platform::DateTime exitDate = platform::DateTime::MakeNull();
  SymbolName symbol;
  std::int32_t entryOrderType = 12;
  std::int32_t exitOrderType = 12;
  float quantity = 0.0f;
  // Bar indices, path steps and excursions live in memory only.
  std::int32_t entryBar = 0;
  std::int32_t exitBar = 0;
  std::int32_t entryPathStep = 0;
  std::int32_t exitPathStep = 0;
  float adverseExcursion = 0.0f;
  float favourableExcursion = 0.0f;
  std::int32_t isOpen = 0;
  std::int32_t marketIndex = 0;
  std::int32_t stressRun = 0;  // stress-test run that made the trade, 0 the base run; in memory only

  // Writes the trade in the current form.
  void Store(platform::Archive& archive) const;
  // Reads a trade stored by a file of the given version; fields the version does
  // not hold take their old-file defaults (quantity 1, the rest as new).
  void Load(platform::Archive& archive, std::int32_t version);
  // The fewest bytes one trade of that version takes in an archive.
  static std::size_t MinArchiveSize(std::int32_t version);
};

static_assert(std::is_trivially_copyable_v<TradeData> && std::is_trivially_destructible_v<TradeData>,
              "trade lists are copied as bytes");
