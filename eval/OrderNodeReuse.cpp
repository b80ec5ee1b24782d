/*
 * Spares price orders from computing the same node series twice. Plan gathers the keys of their
 * nodes and notes the repeated ones, Keep stores a copy of a computed series only under a noted
 * key, and Take copies it out for later nodes. Plan has to run before Keep, because after Clear no
 * key is noted and Keep stores nothing.
 */
#include "eval/OrderNodeReuse.h"

#include <algorithm>
#include <bit>

#include "eval/EvalWorkspace.h"
#include "rules/WideRows.h"

namespace {

// Real parameters compare by their bits: 0.0 and -0.0 differ, while a NaN matches an identical
// one.
bool SameKey(const OrderNodeReuse::Key& a, const OrderNodeReuse::Key& b) {
  return a.function == b.function && a.inputType == b.inputType && a.param1 == b.param1 && a.param2 == b.param2 &&
         a.shift == b.shift && a.realBits == b.realBits;
}

}  // namespace

bool OrderNodeReuse::Take(const Key& key, GPArrayF<double>& out, std::int32_t& indicatorIndex) const {
  for (std::int32_t i = 0; i < count_; ++i) {
    if (!SameKey(keys_.items[i].key, key)) continue;
    const GPArrayF<double>& kept = series_.items[i];
    if (!FitCount(out, kept.count)) return false;
    indicators::CopyRow(kept.items, kept.count, out.items);
    indicatorIndex = keys_.items[i].indicatorIndex;
    return true;
  }
  return false;
}

bool ComputesPriceSeries(GPOrderType t) {
  return t == kEnterOnStopPrice || t == kEnterAtLimitPrice || t == kExitAtTargetPrice || t == kTrailingStopATR ||
         t == kProtectiveStopPrice;
}

bool OrderNodeReuse::KeyOf(const OrderNode& node, const NodeDescTableType& table, std::int32_t bars, Key& key) {
  const GPNodeDesc* desc = table.Find(node.nodeType);
  if (desc == nullptr || desc->evalFunc == nullptr) return false;
  key = {desc->evalFunc, desc->arity > 1 ? node.inputType : 0, node.param1, node.param2,
         std::clamp(node.barShift, 0, bars), std::bit_cast<std::uint64_t>(node.realParam)};
  return true;
}

void OrderNodeReuse::Plan(const GPArray<GPOrder>* const* lists, std::int32_t count, const NodeDescTableType& table,
                          std::int32_t bars) {
  Clear();
  // An upper bound of three nodes per order: lists of 4 and 2 orders ask for 18 keys.
  std::int32_t most = 0;
  for (std::int32_t l = 0; l < count; ++l)
    if (lists[l] != nullptr) most += 3 * lists[l]->count;
  // Clear has emptied the plan, so a refusal here just means nothing is kept.
  if (!FitCount(met_, most)) return;
  met_.count = 0;
  for (std::int32_t l = 0; l < count; ++l) {
    if (lists[l] == nullptr) continue;
    for (const GPOrder& order : *lists[l]) {
      if (!ComputesPriceSeries(order.type)) continue;
      for (const OrderNode* node : {&order.node1, &order.node2, &order.node3}) {
        Key key;
        if (KeyOf(*node, table, bars, key)) met_.items[met_.count++] = key;
      }
    }
  }
  const Key* keys = met_.items;
  const std::int32_t n = met_.count;
  if (!FitCount(repeated_, n)) return;
  repeated_.count = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    bool again = false;
    // For keys A B A A, the first A has a later equal and is noted; the third entry has one too,
    // but is already in the list.
    for (std::int32_t j = i + 1; j < n && !again; ++j) again = SameKey(keys[i], keys[j]);
    for (std::int32_t r = 0; r < repeated_.count && again; ++r) again = !SameKey(repeated_.items[r], keys[i]);
    if (!again) continue;
    repeated_.items[repeated_.count++] = keys[i];
  }
}

void OrderNodeReuse::Keep(const Key& key, const GPArrayF<double>& series, std::int32_t indicatorIndex) {
  bool planned = false;
  for (std::int32_t r = 0; r < repeated_.count && !planned; ++r) planned = SameKey(repeated_.items[r], key);
  if (!planned) return;
  if (keys_.count <= count_) keys_.SetSize(count_ + 1);
  if (series_.count <= count_) series_.SetSize(count_ + 1);
  if (keys_.count <= count_ || series_.count <= count_) return;
  GPArrayF<double>& kept = series_.items[count_];
  if (!FitCount(kept, series.count)) return;
  indicators::CopyRow(series.items, series.count, kept.items);
  // The count rises only once the series is copied, so an early return above leaves Take no
  // half-filled entry.
  keys_.items[count_++] = Kept{key, indicatorIndex};
}
