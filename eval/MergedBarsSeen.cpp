/*
 * Tells whether merged bars equal the copy kept, renumbering them when they don't.
 */
#include "eval/MergedBarsSeen.h"

#include <cstring>

#include "eval/EvalWorkspace.h"

std::uint64_t MergedBarsSeen::StampOf(const GPArrayF<SortedBars>& bars) {
  if (checked != nullptr && checked == bars.items && checkedCount == bars.count) return stamp;
  checked = inRun ? bars.items : nullptr;
  checkedCount = bars.count;
  if (bars.count <= 0) return stamp = 0;
  const std::size_t bytes = sizeof(SortedBars) * static_cast<std::size_t>(bars.count);
  if (stamp != 0 && kept.count == bars.count && std::memcmp(kept.items, bars.items, bytes) == 0) return stamp;
  // Cleared before the copy, so a refusal leaves no stamp; numbers come from `last`, which only
  // rises.
  stamp = 0;
  if (!FitCount(kept, bars.count)) return 0;
  std::memcpy(kept.items, bars.items, bytes);
  return stamp = ++last;
}
