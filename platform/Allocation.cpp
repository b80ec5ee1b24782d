/*
 * Keeps the calling thread's allocation refusal rule, asks it about each request, and lets scoped
 * objects replace and restore it. Scopes on a thread nest, so they must end in the reverse order
 * of their creation.
 */
#include "platform/Allocation.h"

#include <memory>
#include <utility>

namespace platform {
namespace {
thread_local AllocationRule* currentRule = nullptr;
}

bool detail::AllocationRefused(std::int64_t count, std::size_t bytes) noexcept {
  if (currentRule == nullptr || !*currentRule) return false;
  try {
    return (*currentRule)(count, bytes);
  } catch (...) {
    // A rule that throws counts as a refusal, since no exception may leave a noexcept function.
    return true;
  }
}

ScopedAllocationRule::ScopedAllocationRule(AllocationRule rule) {
  if (currentRule != nullptr) previous_ = std::move(*currentRule);
  delete currentRule;
  currentRule = new AllocationRule(std::move(rule));
}

ScopedAllocationRule::~ScopedAllocationRule() {
  delete currentRule;
  currentRule = previous_ ? new AllocationRule(std::move(previous_)) : nullptr;
}

AllocationRule ScopedAllocationRule::RefuseAll() {
  return [](std::int64_t, std::size_t) { return true; };
}

AllocationRule ScopedAllocationRule::RefuseAfter(int grantedFirst) {
  // Shared, so that copies of the rule count together; with grantedFirst 2, counts 0 and 1 pass
  // and the third request is refused.
  auto granted = std::make_shared<int>(0);
  return [granted, grantedFirst](std::int64_t, std::size_t) { return (*granted)++ >= grantedFirst; };
}

AllocationRule ScopedAllocationRule::RefuseAtLeast(std::size_t limit) {
  return [limit](std::int64_t, std::size_t bytes) { return bytes >= limit; };
}

}  // namespace platform
