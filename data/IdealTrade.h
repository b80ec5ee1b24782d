#pragma once
// One trade the market offered with hindsight: a window of entry bars and a
// window of exit bars that reach a minimum profit within a maximum adverse excursion.

#include <cstdint>

struct IdealTrade {
  std::int32_t side = 0;  // 0 long, 1 short
  std::int32_t entryFirst = 0;
  std::int32_t entryLast = 0;
  std::int32_t exitFirst = 0;
  std::int32_t exitLast = 0;
  double minProfit = 0.0;  // money per share or contract
  double maxMAE = 0.0;
};
