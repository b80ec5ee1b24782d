#include "core/OutputMessages.h"

#include "platform/Timeout.h"

std::deque<OutputMessage> OutputMessageQueue;
// Created free: a headless build has no window start-up that would release it,
// and a post before start-up must not hang.
platform::Event OutputMessageLock(false, true);

namespace {

class QueueLock {
 public:
  QueueLock() { OutputMessageLock.WaitAndReset(platform::kInfinite); }
  ~QueueLock() { OutputMessageLock.Set(); }
  QueueLock(const QueueLock&) = delete;
  QueueLock& operator=(const QueueLock&) = delete;
};

}  // namespace

void PostOutputMessage(std::wstring_view text, std::int32_t important) {
  if (OutputMessageLock.WaitAndReset(0) == platform::WaitResult::Signaled) {
    OutputMessageLock.Set();
  } else if (important == 0) {
    return;  // the drain holds the lock: routine text is dropped, never waits
  }
  OutputMessage entry{std::wstring(text), important};
  QueueLock lock;
  if (important != 0 || OutputMessageQueue.size() < kMaxWaitingRoutineMessages)
    OutputMessageQueue.push_back(std::move(entry));
}

void DrainOutputMessages(const std::function<void(const std::wstring&)>& show) {
  QueueLock lock;
  bool routineShown = false;
  while (!OutputMessageQueue.empty()) {
    OutputMessage entry = std::move(OutputMessageQueue.front());
    OutputMessageQueue.pop_front();
    if (entry.important != 0 || !routineShown) {
      if (entry.important == 0) routineShown = true;
      show(entry.text);
    }
  }
}

std::deque<OutputMessage> TakeOutputMessages() {
  std::deque<OutputMessage> taken;
  QueueLock lock;
  taken.swap(OutputMessageQueue);
  return taken;
}

void DiscardOutputMessages() {
  QueueLock lock;
  OutputMessageQueue.clear();
}
