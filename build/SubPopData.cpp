/*
 * Splits member indices into subpopulations and deals their breeding pairs to workers. The sizes
 * are checked after SetSize because a refused allocation shows only in the count; on failure the
 * list is left empty, so a caller does not see a partial split.
 */
#include "build/SubPopData.h"

#include "core/RandomInt.h"

bool SplitSubpopulations(GPArray<SubPopData>& subpops, std::int32_t count, std::int32_t subpopCount,
                         std::int32_t workers, std::int32_t shuffle) {
  subpops.RemoveAll();
  if (subpopCount < 1) return true;
  if (count < 0) count = 0;
  if (workers < 1) workers = 1;

  GPArrayF<std::int32_t> order;
  order.SetSize(count);
  if (order.count != count) return false;
  for (std::int32_t i = 0; i < count; ++i) order[i] = i;
  if (shuffle != 0 && subpopCount > 1) ShuffleInts(order.begin(), order.end());

  subpops.SetSize(subpopCount);
  if (subpops.count != subpopCount) {
    subpops.RemoveAll();
    return false;
  }
  const std::int32_t q = count / subpopCount;
  const std::int32_t r = count % subpopCount;
  std::int32_t next = 0;
  for (std::int32_t j = 0; j < subpopCount; ++j) {
    SubPopData& sub = subpops[j];
    // The last subpopulation absorbs the remainder: 10 members in 3 subpopulations give sizes 3, 3
    // and 4.
    const std::int32_t m = q + (j == subpopCount - 1 ? r : 0);
    sub.memberIndices.SetSize(m);
    sub.pairsPerWorker.SetSize(workers);
    if (sub.memberIndices.count != m || sub.pairsPerWorker.count != workers) {
      subpops.RemoveAll();
      return false;
    }
    for (std::int32_t k = 0; k < m; ++k) sub.memberIndices[k] = order[next++];
    const std::int32_t pairs = m / 2;
    // An odd member forms no pair. With 7 pairs and 3 workers the shares are 3, 2 and 2.
    for (std::int32_t w = 0; w < workers; ++w) sub.pairsPerWorker[w] = pairs / workers + (w < pairs % workers ? 1 : 0);
  }
  return true;
}
