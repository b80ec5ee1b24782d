#pragma once
// Hands a run's notices to the window's thread as queued calls: the run's
// thread never waits for the window. A results notice of a kind already
// waiting is not queued again: the waiting refresh reads the state when it
// runs, so it shows the newer one too. Without this, a build whose
// generations come faster than the window redraws them would queue refreshes
// without end and leave the window no time for anything else.

#include <QObject>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "files/RunParams.h"

class QueuedNotices final : public RunNoticeSink {
 public:
  // The calls run in `context`'s thread.
  QueuedNotices(QObject* context, std::function<void(std::int32_t)> resultsChanged, std::function<void()> runFinished);

  void ResultsChanged(std::int32_t hint) override;
  void RunFinished() override;

 private:
  // Runs in the window's thread: every waiting kind, in the order first raised.
  void Deliver();

  QObject* context_;
  std::function<void(std::int32_t)> resultsChanged_;
  std::function<void()> runFinished_;
  std::mutex mutex_;
  std::vector<std::int32_t> waiting_;  // kinds raised and not yet delivered, each once
};
