/*
 * Holds the result, prices, times and bar positions of one trade as plain values. A new record has
 * direction 2 and null dates, which tells it from a long trade, whose direction is 0.
 */
#pragma once
// One closed (or still open) simulated trade.

#include <cstdint>
#include <string>

#include "platform/DateTime.h"

struct TradeData {
  // A float keeps about seven digits: 1234567.8 is stored as 1234567.75.
  float netProfit = 0.0f;
  float costs = 0.0f;
  float risk = 0.0f;
  std::int32_t direction = 2;  // 0 long, 1 short, 2 not set
  float entryPrice = 0.0f;
  float exitPrice = 0.0f;
  float stopPrice = 0.0f;
  float entrySignalPrice = 0.0f;
  float exitSignalPrice = 0.0f;
  platform::DateTime entryDate = platform::DateTime::MakeNull();
  platform::DateTime exitDate = platform::DateTime::MakeNull();
  std::int32_t entryOrderType = 12;
  std::int32_t exitOrderType = 12;
  float quantity = 0.0f;
  std::int32_t entryBar = 0;
  std::int32_t exitBar = 0;
  std::int32_t entryPathStep = 0;
  std::int32_t exitPathStep = 0;
  float adverseExcursion = 0.0f;
  float favourableExcursion = 0.0f;
  std::wstring symbol;
  std::int32_t isOpen = 0;
  std::int32_t marketIndex = 0;
};
