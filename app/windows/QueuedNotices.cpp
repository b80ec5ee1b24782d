/*
 * Collects hints under a mutex; the one that finds the list empty posts a queued Deliver, and
 * later ones ride along with it.
 */
#include "app/windows/QueuedNotices.h"

#include <QMetaObject>
#include <algorithm>
#include <utility>

QueuedNotices::QueuedNotices(QObject* context, std::function<void(std::int32_t)> resultsChanged,
                             std::function<void()> runFinished)
    : context_(context), resultsChanged_(std::move(resultsChanged)), runFinished_(std::move(runFinished)) {}

void QueuedNotices::ResultsChanged(std::int32_t hint) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(waiting_.begin(), waiting_.end(), hint) != waiting_.end()) return;
    waiting_.push_back(hint);
    if (waiting_.size() > 1) return;  // a delivery is queued already
  }
  QMetaObject::invokeMethod(context_, [this] { Deliver(); }, Qt::QueuedConnection);
}

void QueuedNotices::RunFinished() {
  QMetaObject::invokeMethod(context_, [this] { runFinished_(); }, Qt::QueuedConnection);
}

void QueuedNotices::Deliver() {
  std::vector<std::int32_t> hints;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Emptying the list under the lock but calling back after it leaves the mutex free during the
    // refreshes; a hint raised meanwhile finds an empty list and posts a new delivery.
    hints.swap(waiting_);
  }
  for (const std::int32_t hint : hints) resultsChanged_(hint);
}
