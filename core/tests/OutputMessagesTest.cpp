/*
 * Exercises the shared message queue from posting to showing. Routine texts are refused once
 * twenty entries wait, while important ones are still queued. Draining hands the texts to a
 * callback in posting order but passes on only the first routine one; taking returns the entries
 * unfiltered with their importance. The queue is global, so the fixture empties it around each
 * test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/OutputMessages.h"

namespace {

std::vector<std::wstring> Drain() {
  std::vector<std::wstring> shown;
  DrainOutputMessages([&](const std::wstring& text) { shown.push_back(text); });
  return shown;
}

class OutputMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { DiscardOutputMessages(); }
  void TearDown() override { DiscardOutputMessages(); }
};

TEST_F(OutputMessagesTest, RoutineTextsAreCappedAtTwentyAndOnlyTheFirstIsShown) {
  // Posts 20 to 24 find twenty entries waiting and are dropped.
  for (int i = 0; i < 25; ++i) PostOutputMessage(L"routine " + std::to_wstring(i), 0);
  EXPECT_EQ(OutputMessageQueue.size(), 20u);
  EXPECT_EQ(Drain(), std::vector<std::wstring>{L"routine 0"});
  EXPECT_TRUE(OutputMessageQueue.empty());
}

TEST_F(OutputMessagesTest, ImportantTextsAreNeverDroppedAndShownInOrder) {
  for (int i = 0; i < 20; ++i) PostOutputMessage(L"r", 0);
  // An important text goes in past the cap, making 21; the routine one after it is still refused.
  PostOutputMessage(L"important", 1);
  EXPECT_EQ(OutputMessageQueue.size(), 21u);
  PostOutputMessage(L"dropped", 0);
  EXPECT_EQ(OutputMessageQueue.size(), 21u);
  DiscardOutputMessages();

  for (int i = 0; i < 25; ++i) PostOutputMessage(std::to_wstring(i), 1);
  const auto shown = Drain();
  ASSERT_EQ(shown.size(), 25u);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(shown[i], std::to_wstring(i));
}

TEST_F(OutputMessagesTest, DrainInterleavesImportantWithFirstRoutine) {
  PostOutputMessage(L"A", 0);
  PostOutputMessage(L"B", 1);
  PostOutputMessage(L"C", 0);
  PostOutputMessage(L"D", 1);
  PostOutputMessage(L"", 1);
  // C is left out as the second routine text, while the empty important text is shown like the
  // others.
  EXPECT_EQ(Drain(), (std::vector<std::wstring>{L"A", L"B", L"D", L""}));
}

TEST_F(OutputMessagesTest, RoutinePostDuringDrainReturnsAtOnceImportantWaits) {
  std::atomic<bool> routineReturned{false};
  std::atomic<bool> importantReturned{false};
  std::thread importantPoster;
  PostOutputMessage(L"held", 1);
  std::vector<std::wstring> drained;
  DrainOutputMessages([&](const std::wstring& text) {
    drained.push_back(text);
    std::thread routine([&] {
      PostOutputMessage(L"routine while held", 0);
      routineReturned = true;
    });
    routine.join();  // would hang if the routine post waited for the lock
    // This thread is joined only after the drain: its post waits for the drain to end, so joining
    // it inside the callback would deadlock.
    importantPoster = std::thread([&] {
      PostOutputMessage(L"important while held", 1);
      importantReturned = true;
    });
    // The pause gives the poster time to reach its post; checked at once, the flag could be false
    // merely because the thread had not started.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(importantReturned.load());
  });
  importantPoster.join();
  EXPECT_TRUE(routineReturned.load());
  EXPECT_EQ(drained, std::vector<std::wstring>{L"held"});
  // The routine text posted during the drain was dropped, not queued for later.
  EXPECT_EQ(Drain(), std::vector<std::wstring>{L"important while held"});
}

TEST_F(OutputMessagesTest, TakingGivesEveryWaitingEntryWithItsImportance) {
  PostOutputMessage(L"A", kRoutineText);
  PostOutputMessage(L"B", kProgressText);
  PostOutputMessage(L"C", kRoutineText);
  PostOutputMessage(L"D", kImportantText);
  // Unlike a drain, taking keeps the second routine text, C.
  const std::deque<OutputMessage> taken = TakeOutputMessages();
  ASSERT_EQ(taken.size(), 4u);
  const std::int32_t importance[] = {kRoutineText, kProgressText, kRoutineText, kImportantText};
  for (std::size_t i = 0; i < taken.size(); ++i) {
    EXPECT_EQ(taken[i].text, std::wstring(1, static_cast<wchar_t>(L'A' + i)));
    EXPECT_EQ(taken[i].important, importance[i]);
  }
  EXPECT_TRUE(OutputMessageQueue.empty());
  // A progress text counts as important wherever importance is all that matters.
  PostOutputMessage(L"progress", kProgressText);
  PostOutputMessage(L"routine", kRoutineText);
  PostOutputMessage(L"routine too", kRoutineText);
  EXPECT_EQ(Drain(), (std::vector<std::wstring>{L"progress", L"routine"}));
}

TEST_F(OutputMessagesTest, DiscardAtCloseShowsNothing) {
  PostOutputMessage(L"never shown", 1);
  DiscardOutputMessages();
  EXPECT_TRUE(Drain().empty());
}

}  // namespace
