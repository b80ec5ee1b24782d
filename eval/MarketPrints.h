#pragma once
// A print of each market of a run: a digest of everything the rule series read
// of it (its bars' dates and prices, bar type and size, session times, symbol
// type and data series), so that a series computed on it for one evaluation
// can be told apart from one computed on other bars. Two markets with the
// same bars give the same print, wherever they lie: a stress test's copy
// before its prices change, a market converted again to the same bar size.
//
// A print is worked out once and kept while the market lies where it did with
// the same series blocks and counts and the same bars at places spread over
// them; ForgetMarkets and ForgetBrackets forget them, as they do the clocks,
// for markets whose bars are written again in place.

#include <cstdint>

#include "core/GPArray.h"

struct MarketData;

class MarketPrints {
 public:
  // The print of `market`, the `index`-th of its run; false when storage was refused.
  bool Get(const MarketData& market, std::int32_t index, std::uint64_t& print);
  void Forget() { count_ = 0; }

 private:
  struct Print {
    // Where the market and its series lie, their counts, the fields read and
    // a digest of bars spread over the series.
    std::uint64_t place[26] = {};
    std::uint64_t digest = 0;
    bool known = false;
  };
  static void Describe(const MarketData& market, Print& print);
  GPArrayF<Print> prints_;
  std::int32_t count_ = 0;  // prints_ past it are not known
};
