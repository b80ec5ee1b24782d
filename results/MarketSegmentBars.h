#pragma once
// The bars of one market that a run evaluates and their data segments (bar
// indices, inclusive), filled for every market before a run.

#include <cstdint>

struct MarketSegmentBars {
  std::int32_t firstBar = 0;
  std::int32_t lastBar = -1;
  std::int32_t trainFirst = 0;
  std::int32_t trainLast = -1;
  std::int32_t testFirst = 0;
  std::int32_t testLast = -1;
  std::int32_t validateFirst = 0;
  std::int32_t validateLast = -1;
};
