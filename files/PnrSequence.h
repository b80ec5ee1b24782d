#pragma once
// The trades of a strategy as the trade-analysis product's document holds them:
// `Trade` records in a `Sequence`. They reach that product through its trades
// text file, never through the .pnr archive itself.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DateTime.h"

struct Trade {
  double netProfit = 0.0;
  double risk = 0.0;
  double entryPrice = 0.0;
  double exitPrice = 0.0;
  double stopPrice = 0.0;
  std::int32_t quantity = 0;
  std::int32_t direction = 0;  // 1 long, -1 short
  std::int32_t hasNetProfit = 0;
  std::int32_t hasRisk = 0;
  std::int32_t hasStop = 0;
  std::wstring symbol;
  platform::DateTime entryTime = platform::DateTime::MakeNull();
  platform::DateTime exitTime = platform::DateTime::MakeNull();
};

struct Sequence {
  std::vector<Trade> trades;
  std::int32_t secondCount = 0;  // the second trade count: risk is written only below it
  std::int32_t capacity = 0;
  std::vector<std::int32_t> runStarts{};  // each appended trade starts a run
  std::int32_t lastIndex = -1;

  // Empty, with room for n trades.
  void Reset(std::int32_t n);
  // Appends the trade as a run of its own.
  void AddTrade(const Trade& trade);
};

// Column codes of the trades text file.
enum TradesFileColumn : std::int32_t {
  kColEntryTime = 0,
  kColEntryPrice = 1,
  kColExitTime = 2,
  kColExitPrice = 3,
  kColStopPrice = 4,
  kColDirection = 5,
  kColNetProfit = 6,
  kColRisk = 7,
  kColQuantity = 8,
  kColSymbol = 10,
};

// The columns the trades call for: the symbol when any trade has one, the stop
// when any has one, the risk when any has it; the other seven always.
std::vector<std::int32_t> TradesFileColumns(const Sequence& sequence);

// One line per trade in the given columns, each ended by "\r\n", then one zero
// byte; one byte per character (its low byte).
std::string ComposeTradesFileBytes(const Sequence& sequence, const std::vector<std::int32_t>& columns);
