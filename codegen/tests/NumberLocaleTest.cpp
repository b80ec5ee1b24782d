// Code is the same whatever the C library's locale and whatever other threads do
// with it, and writing code leaves the user's locale as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "codegen/tests/WriterFixture.h"
#include "platform/Random.h"
#include "testsupport/CommaLocale.h"

using namespace codegen_test;

namespace {

QWGenome SampleGenome(std::int32_t codeType, double length) {
  QWGenome genome = MakeGenome(codeType, 0);
  genome.CodeSettings.PointValue = 50.0;
  genome.CodeSettings.SizingMethod = 2;
  genome.CodeSettings.EquityPctParam = 2.5;
  genome.LongEntryTree = MakeTree({{kGreaterThan}, {kSMA}, {kClose}, {kConstant, length, 1}, {kConstant, 1.25, 19}});
  genome.CodeSettings.UseNNIndicator = 1;
  genome.NNInputTrees.Add(MakeTree({{kClose}}));
  genome.NNWeights.Add(0.375);
  return genome;
}

// Writes a copy, so the same strategy can be written again; the node
// descriptors stay those of the code type the genome was made for.
std::wstring Write(QWGenome genome) {
  platform::SeedRand(1);  // the order identifier's draw
  CodeWriter writer(&genome);
  writer.Now = [] { return platform::DateTime(2026, 1, 2); };
  return writer.WriteCode(L"");
}

std::wstring WriteSample(std::int32_t codeType) { return Write(SampleGenome(codeType, 14)); }

// Runs each test under German (decimal comma), the expected code written before.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::int32_t codeType : {0, 2, 3, 4, 8}) expected_[codeType] = WriteSample(codeType);
    if (!locale_.Enter()) GTEST_SKIP() << "no German locale in the C library, and none could be compiled";
  }
  void TearDown() override { locale_.Leave(); }
  std::wstring expected_[9];

 private:
  CommaLocaleSwitch locale_;
};

TEST_F(CommaLocale, SameCodeWhileAnotherThreadFormatsWithCommas) {
  ASSERT_NE(expected_[0].find(L"(0.3750)"), std::wstring::npos);
  const std::string before = std::setlocale(LC_ALL, nullptr);
  std::atomic<bool> stop = false;
  std::thread user([&stop] {
    char buffer[32];
    while (!stop) std::snprintf(buffer, sizeof buffer, "%.2f", 1234.5);  // the user's money in the window
  });
  for (int round = 0; round < 3; ++round)
    for (std::int32_t codeType : {0, 2, 3, 4, 8}) {
      EXPECT_EQ(WriteSample(codeType), expected_[codeType]) << codeType;
      EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    }
  stop = true;
  user.join();
}

TEST(WriterThreads, TwoWritersOnTwoThreadsWriteWhatOneThreadWrites) {
  const QWGenome first = SampleGenome(2, 14);
  const QWGenome second = SampleGenome(2, 20);
  const std::wstring expectedA = Write(first);
  const std::wstring expectedB = Write(second);
  std::wstring a, b;
  std::thread one([&] {
    for (int i = 0; i < 5; ++i) a = Write(first);
  });
  std::thread two([&] {
    for (int i = 0; i < 5; ++i) b = Write(second);
  });
  one.join();
  two.join();
  EXPECT_EQ(a, expectedA);
  EXPECT_EQ(b, expectedB);
  EXPECT_NE(expectedA, expectedB);
}

}  // namespace
