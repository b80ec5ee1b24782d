#include <algorithm>
#include <utility>

#include "data/GPSettings.h"

namespace {

// Old arrays kept the custom indicators' entries right after the built-in ones
// they had; the built-in entries they lack take the default, and the custom
// entries move behind all 44.
void SpreadIndicatorEntries(GPArrayF<std::int32_t>& array, std::int32_t customCount, std::int32_t fill) {
  const std::int32_t oldCount = array.count;
  const std::int32_t builtInKept = oldCount - customCount;
  const std::int32_t customFrom = std::max(builtInKept, 0);
  auto oldEntry = [&](std::int32_t i) { return i < oldCount ? array[i] : fill; };

  GPArrayF<std::int32_t> spread;
  spread.growBy = array.growBy;
  spread.SetSize(kBuiltInIndicators + customCount);
  if (spread.count != kBuiltInIndicators + customCount) return;  // refused: counted by the array
  for (std::int32_t i = 0; i < kBuiltInIndicators; ++i) spread[i] = i < builtInKept ? array[i] : fill;
  for (std::int32_t k = 0; k < customCount; ++k) spread[kBuiltInIndicators + k] = oldEntry(customFrom + k);
  array = std::move(spread);
}

void SetRange(GPArrayF<std::int32_t>& array, std::int32_t from, std::int32_t to, std::int32_t value) {
  for (std::int32_t i = from; i <= to && i < array.count; ++i) array[i] = value;
}

}  // namespace

void UpgradeSettings(GPSettings& settings, int version) {
  const std::int32_t customCount = settings.CustInds.count;
  if (settings.BuildSetInd.count < kBuiltInIndicators + customCount) {
    SpreadIndicatorEntries(settings.BuildSetInd, customCount, 1);
    SpreadIndicatorEntries(settings.MustUseInd, customCount, 0);
  }
  // Entries 31 to 37 of files up to 16310 are not carried over: allowed, not required.
  if (version <= 16310) {
    SetRange(settings.BuildSetInd, 31, 37, 1);
    SetRange(settings.MustUseInd, 31, 37, 0);
  }
}
