// A run's notices reach the window's thread in the order raised, a results
// kind already waiting only once, however fast the run raises them.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <thread>
#include <vector>

#include "app/windows/QueuedNotices.h"

namespace {

struct Received {
  std::vector<int> calls;  // results kinds, and -1 for the end of the run
};

TEST(QueuedNoticesTest, WaitingKindsAreDeliveredOnceInTheOrderFirstRaised) {
  QObject window;
  Received got;
  QueuedNotices notices(&window, [&](std::int32_t hint) { got.calls.push_back(hint); },
                        [&] { got.calls.push_back(-1); });
  // A run far faster than the window: thousands of notices before it looks.
  std::thread run([&] {
    for (int i = 0; i < 5000; ++i) notices.ResultsChanged(i % 2 == 0 ? kHintGeneration : kHintValues);
    notices.ResultsChanged(kHintFull);
    notices.RunFinished();
  });
  run.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(got.calls, (std::vector<int>{kHintGeneration, kHintValues, kHintFull, -1}));

  // Once delivered, a kind is queued again when raised again.
  got.calls.clear();
  notices.ResultsChanged(kHintValues);
  notices.ResultsChanged(kHintValues);
  QCoreApplication::processEvents();
  EXPECT_EQ(got.calls, (std::vector<int>{kHintValues}));
}

TEST(QueuedNoticesTest, ANoticeRaisedDuringADeliveryIsDeliveredAfterIt) {
  QObject window;
  std::vector<int> calls;
  QueuedNotices* self = nullptr;
  QueuedNotices notices(&window, [&](std::int32_t hint) {
    calls.push_back(hint);
    if (calls.size() == 1) self->ResultsChanged(kHintGeneration);  // the run raises it again meanwhile
  }, [] {});
  self = &notices;
  notices.ResultsChanged(kHintGeneration);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, (std::vector<int>{kHintGeneration, kHintGeneration}));
}

}  // namespace
