#pragma once
// One lock per population member. Breeding workers read a member's fitness and
// copy a member, or copy a child over it, only while they hold its lock, and hold
// at most one at a time. Each lock is the member's own: no lock is shared by the
// whole population, so workers touching different members never wait on each other.

#include <cstdint>
#include <memory>
#include <mutex>

class MemberLocks {
 public:
  // Makes n free locks; the old ones must not be held.
  void Reset(std::int32_t n) {
    locks_ = n > 0 ? std::make_unique<std::mutex[]>(static_cast<std::size_t>(n)) : nullptr;
    count_ = n > 0 ? n : 0;
  }
  void RemoveAll() { Reset(0); }
  std::int32_t Count() const { return count_; }
  std::mutex& operator[](std::int32_t i) { return locks_[static_cast<std::size_t>(i)]; }

 private:
  std::unique_ptr<std::mutex[]> locks_;
  std::int32_t count_ = 0;
};
