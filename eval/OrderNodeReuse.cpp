#include "eval/OrderNodeReuse.h"

#include <cstring>

#include "eval/EvalWorkspace.h"

namespace {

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
    std::memcpy(out.items, kept.items, sizeof(double) * static_cast<std::size_t>(kept.count));
    indicatorIndex = keys_.items[i].indicatorIndex;
    return true;
  }
  return false;
}

void OrderNodeReuse::Keep(const Key& key, const GPArrayF<double>& series, std::int32_t indicatorIndex) {
  if (keys_.count <= count_) keys_.SetSize(count_ + 1);
  if (series_.count <= count_) series_.SetSize(count_ + 1);
  if (keys_.count <= count_ || series_.count <= count_) return;
  GPArrayF<double>& kept = series_.items[count_];
  if (!FitCount(kept, series.count)) return;
  std::memcpy(kept.items, series.items, sizeof(double) * static_cast<std::size_t>(series.count));
  keys_.items[count_++] = Kept{key, indicatorIndex};
}
