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
  // The lowest entryFirst of this ideal trade and of every later one in the
  // market's list, set where the list is computed: a search for the ideal
  // trades whose entry window holds a bar below it ends here. 0 (the least
  // bar) where the list is made otherwise, so that every later one is looked at.
  std::int32_t laterEntryFirst = 0;
};
