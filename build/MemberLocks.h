#pragma once
// One lock per population member. Breeding workers copy a member, or copy a
// child over it, only while they hold its lock, and hold at most one at a time.
// Beside each lock the member's training fitness is published, written under
// the lock whenever the member changes, so that the tournaments can compare
// members by reading it without taking every lock they pass: a scan of a
// subpopulation then writes no shared cache line. Each lock is the member's own:
// no lock is shared by the whole population, and each lock with its fitness has
// a cache line to itself, so that workers taking neighbouring members' locks do
// not take the same line from each other.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

class MemberLocks {
 public:
  // Makes n free locks with fitness 0; the old ones must not be held.
  void Reset(std::int32_t n) {
    count_ = n > 0 ? n : 0;
    published_ = false;
    slots_ = count_ > 0 ? std::make_unique<Slot[]>(static_cast<std::size_t>(count_)) : nullptr;
  }
  void RemoveAll() { Reset(0); }
  std::int32_t Count() const { return count_; }
  std::mutex& operator[](std::int32_t i) { return slots_[static_cast<std::size_t>(i)].lock; }

  // Whether the published fitness is current: set by the breeding driver once it
  // has published every member's and cleared when its workers are done.
  bool Published() const { return published_; }
  void SetPublished(bool published) { published_ = published; }

  // The member's training fitness as last published.
  double Fitness(std::int32_t i) const {
    return slots_[static_cast<std::size_t>(i)].fitness.load(std::memory_order_acquire);
  }
  // Called with the member's lock held (or while no worker runs).
  void Publish(std::int32_t i, double fitness) {
    slots_[static_cast<std::size_t>(i)].fitness.store(fitness, std::memory_order_release);
  }

 private:
  static constexpr std::size_t kCacheLine = 64;
  struct alignas(kCacheLine) Slot {
    std::mutex lock;
    std::atomic<double> fitness{0.0};
  };
  std::unique_ptr<Slot[]> slots_;
  std::int32_t count_ = 0;
  bool published_ = false;
};
