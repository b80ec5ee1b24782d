/*
 * Keeps one heap copy of each distinct descriptor and hands out plain pointers to it. The hash is
 * computed before the mutex is taken; under the lock it picks a bucket, and operator== decides
 * whether a copy is already there. Each copy has its own allocation and no code here removes one,
 * so pointers stay valid while buckets and map grow.
 */
#include "rules/NodeDescStore.h"

#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "core/GPArrayErrors.h"

namespace {

void Mix(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

template <class T>
void MixList(std::size_t& seed, const GPArrayF<T>& list) {
  // Mixing the count first keeps neighbouring lists apart: {1},{2,3} and {1,2},{3} feed different
  // sequences.
  Mix(seed, static_cast<std::size_t>(list.count));
  for (const T& v : list) Mix(seed, std::hash<std::int32_t>()(v));
}

// Fields left out of the hash cost only extra comparisons within a bucket.
std::size_t HashOf(const GPNodeDesc& d) {
  std::size_t seed = std::hash<std::wstring>()(d.displayName);
  Mix(seed, std::hash<std::wstring>()(d.codeText));
  Mix(seed, static_cast<std::size_t>(d.arity));
  Mix(seed, static_cast<std::size_t>(d.returnType));
  for (const GPArrayF<GPNodeType>* list : {&d.termFirstArgCands, &d.termPartnerCands, &d.firstArgCands,
                                           &d.partnerCands, &d.termFurtherArgCands, &d.furtherArgCands,
                                           &d.replacementCands, &d.possibleReturnTypes, &d.firstArgTypes})
    MixList(seed, *list);
  return seed;
}

struct Store {
  std::mutex mutex;
  std::unordered_map<std::size_t, std::vector<std::unique_ptr<const GPNodeDesc>>> byHash;
  std::size_t count = 0;
};

Store& TheStore() {
  static Store store;
  return store;
}

}  // namespace

const GPNodeDesc* StoreNodeDesc(const GPNodeDesc& desc) {
  Store& store = TheStore();
  const std::size_t hash = HashOf(desc);
  std::lock_guard lock(store.mutex);
  try {
    std::vector<std::unique_ptr<const GPNodeDesc>>& bucket = store.byHash[hash];
    for (const auto& stored : bucket)
      if (*stored == desc) return stored.get();
    // If this throws, count stays unchanged and the caller gets null.
    bucket.push_back(std::make_unique<const GPNodeDesc>(desc));
    ++store.count;
    return bucket.back().get();
  } catch (const std::bad_alloc&) {
    GPArrayErrorCount.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
  }
}

std::size_t StoredNodeDescCount() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  return store.count;
}
