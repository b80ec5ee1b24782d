#pragma once
// A joinable thread that can also be awaited with a time limit, as the run
// drivers wait for their workers.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/Timeout.h"

namespace platform {

class Thread {
 public:
  Thread() = default;

  template <class Body>
  explicit Thread(Body&& body) : completion_(std::make_shared<Completion>()) {
    thread_ = std::thread([completion = completion_, run = std::decay_t<Body>(std::forward<Body>(body))]() mutable {
      run();
      completion->MarkDone();
    });
  }

  // A thread still running when its owner goes away is joined, never abandoned.
  ~Thread() { Join(); }
  Thread(Thread&& other) noexcept = default;
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  bool Joinable() const { return thread_.joinable(); }
  void Join();
  // Waits at most timeoutMs for the body to finish and joins when it did.
  // True when the thread has been joined (or there was none to wait for).
  bool WaitFor(std::uint32_t timeoutMs);

  // Number of processors, at least 1.
  static unsigned HardwareConcurrency();

 private:
  struct Completion {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    void MarkDone();
  };

  std::shared_ptr<Completion> completion_;
  std::thread thread_;
};

void SleepMs(std::uint32_t ms);

}  // namespace platform
