/*
 * Checks that symbol names built from equal texts are equal handles, even when several threads
 * build them at the same moment, and that equality and ordering follow the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "results/SymbolName.h"

namespace {

std::wstring NameOf(int k) { return L"market symbol number " + std::to_wstring(k); }

TEST(SymbolName, ThreadsMakingTheSameNamesAtOnceGetTheSameHandles) {
  constexpr int kThreads = 8;
  constexpr int kNames = 300;
  // Every row is sized before the threads start and thread t writes only to made[t], so the writes
  // need no lock; the joins below must come before the rows are read.
  std::vector<std::vector<SymbolName>> made(kThreads, std::vector<SymbolName>(kNames));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&made, t] {
      // Each thread goes through the names from a different start.
      for (int i = 0; i < kNames; ++i) {
        // Thread 7 starts at name 259 and wraps to 0 after 41 names, so different threads are
        // first to reach different names.
        const int k = (i + t * 37) % kNames;
        made[t][k] = SymbolName(NameOf(k));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int k = 0; k < kNames; ++k) {
    const SymbolName later(NameOf(k));
    EXPECT_EQ(later.Text(), NameOf(k));
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(made[t][k], later) << k;
    if (k > 0) {
      EXPECT_NE(made[0][k], made[0][k - 1]);
    }
  }
}

TEST(SymbolName, ComparesAsItsText) {
  EXPECT_TRUE(SymbolName().empty());
  EXPECT_EQ(SymbolName(L""), SymbolName());
  EXPECT_EQ(SymbolName().Text(), L"");
  EXPECT_FALSE(SymbolName(L"ES").empty());
  // The texts include the empty one, a prefix pair (ES, ESM24) and a pair differing only in case.
  const wchar_t* texts[] = {L"", L"ES", L"ESM24", L"es", L"ZN", L"Euro FX futures, back-adjusted continuous contract"};
  for (const wchar_t* a : texts) {
    for (const wchar_t* b : texts) {
      const std::wstring ta(a), tb(b);
      EXPECT_EQ(SymbolName(a) == SymbolName(b), ta == tb) << ta << L" " << tb;
      EXPECT_EQ(SymbolName(a) == tb, ta == tb);
      EXPECT_EQ(SymbolName(a) < SymbolName(b), ta < tb) << ta << L" " << tb;
      EXPECT_EQ(SymbolName(a) < tb, ta < tb);
    }
  }
}

}  // namespace
