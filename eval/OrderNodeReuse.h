#pragma once
// The price-level nodes of a market's orders often repeat (several exits scaled
// by one average true range; a mirrored strategy's sides share their second and
// third nodes): each distinct node is computed once per market and copied after.

#include <cstdint>

#include "core/GPArray.h"
#include "rules/GPOrder.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeEvalFunc.h"

// The order types whose prices come from their nodes' series.
bool ComputesPriceSeries(GPOrderType type);

class OrderNodeReuse {
 public:
  // What an order node's series depends on besides the market and the genome.
  struct Key {
    NodeEvalFunc* function = nullptr;
    std::int32_t inputType = 0;  // 0 where the function reads no input series
    std::int32_t param1 = 0, param2 = 0, shift = 0;
    std::uint64_t realBits = 0;
  };

  // Forgets every series and the plan: nothing is kept until the next plan.
  void Clear() {
    count_ = 0;
    repeated_.count = 0;
  }
  // The key of an order node on a market of `bars` bars; false for a node
  // without an evaluation function.
  static bool KeyOf(const OrderNode& node, const NodeDescTableType& table, std::int32_t bars, Key& key);

  // Plans the keeping for the nodes of the price orders of `lists` (null
  // entries skipped), computed in this order on a market of `bars` bars: only a
  // key met more than once is kept. Forgets every series.
  void Plan(const GPArray<GPOrder>* const* lists, std::int32_t count, const NodeDescTableType& table,
            std::int32_t bars);
  // Copies the series kept under `key` into `out` and gives the indicator index
  // its computation left; false when none is kept (or storage was refused).
  bool Take(const Key& key, GPArrayF<double>& out, std::int32_t& indicatorIndex) const;
  // Keeps a copy of `series` and its indicator index under `key` when the plan
  // meets the key again; nothing when storage is refused.
  void Keep(const Key& key, const GPArrayF<double>& series, std::int32_t indicatorIndex);

 private:
  struct Kept {
    Key key;
    std::int32_t indicatorIndex;
  };
  GPArrayF<Kept> keys_;
  GPArrayF<Key> met_;       // the planned keys in order
  GPArrayF<Key> repeated_;  // those met more than once
  GPArray<GPArrayF<double>> series_;
  std::int32_t count_ = 0;
};
