#pragma once
// The price-level nodes of a market's orders often repeat (several exits scaled
// by one average true range; a mirrored strategy's sides share their second and
// third nodes): each distinct node is computed once per market and copied after.

#include <cstdint>

#include "core/GPArray.h"
#include "rules/NodeEvalFunc.h"

class OrderNodeReuse {
 public:
  // What an order node's series depends on besides the market and the genome.
  struct Key {
    NodeEvalFunc* function = nullptr;
    std::int32_t inputType = 0;  // 0 where the function reads no input series
    std::int32_t param1 = 0, param2 = 0, shift = 0;
    std::uint64_t realBits = 0;
  };

  // Forgets every series: a new market's orders follow.
  void Clear() { count_ = 0; }
  // Copies the series kept under `key` into `out` and gives the indicator index
  // its computation left; false when none is kept (or storage was refused).
  bool Take(const Key& key, GPArrayF<double>& out, std::int32_t& indicatorIndex) const;
  // Keeps a copy of `series` and its indicator index under `key`; nothing when
  // storage is refused.
  void Keep(const Key& key, const GPArrayF<double>& series, std::int32_t indicatorIndex);

 private:
  struct Kept {
    Key key;
    std::int32_t indicatorIndex;
  };
  GPArrayF<Kept> keys_;
  GPArray<GPArrayF<double>> series_;
  std::int32_t count_ = 0;
};
