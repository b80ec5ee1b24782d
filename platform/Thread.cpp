/*
 * Adds a timed wait to std::thread, whose join has no time limit. The running body and its owner
 * share a Completion, which the body marks once it has returned.
 */
#include "platform/Thread.h"

#include <chrono>

namespace platform {

void Thread::Completion::MarkDone() {
  std::lock_guard lock(mutex);
  // Set under the mutex, so a waiter cannot miss the signal between its test and its sleep.
  done = true;
  finished.notify_all();
}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    // Assigning over a joinable std::thread would terminate the program.
    Join();
    completion_ = std::move(other.completion_);
    thread_ = std::move(other.thread_);
  }
  return *this;
}

void Thread::Join() {
  if (thread_.joinable()) thread_.join();
}

bool Thread::WaitFor(std::uint32_t timeoutMs) {
  if (!thread_.joinable()) return true;
  if (timeoutMs != kInfinite) {
    std::unique_lock lock(completion_->mutex);
    const bool done = completion_->finished.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                                     [this] { return completion_->done; });
    // The thread stays joinable, so the wait can be repeated.
    if (!done) return false;
  }
  thread_.join();
  return true;
}

unsigned Thread::HardwareConcurrency() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

void SleepMs(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace platform
