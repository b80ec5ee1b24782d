/*
 * Checks that ReadPlainDecimal, a reader for simple decimals, either gives the same bits as the
 * runtime's conversion or declines the text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "data/PlainDecimal.h"
#include "platform/LocaleCrt.h"

namespace {

TEST(ReadPlainDecimal, GivesWhatTheRuntimeGives) {
  std::mt19937 random(7);
  const char pieces[] = "0123456789012345678901234567890123456789..--+ e,";
  const platform::CrtLocale& runtime = platform::CrtLocale::Classic();
  int quick = 0;
  for (int n = 0; n < 200000; ++n) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 20);
    for (int i = 0; i < length; ++i) text.push_back(pieces[random() % (sizeof pieces - 1)]);
    double value = 0, expected = 0;
    if (!ReadPlainDecimal(text, '.', value)) continue;
    ++quick;
    ASSERT_EQ(runtime.ReadDouble(text, expected), platform::CrtLocale::ReadStatus::Ok) << text;
    // With == a result of 0 would pass for -0, so the bytes are compared.
    ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;  // -0 included
  }
  // Declined texts are skipped above, so without this floor a reader that declined everything
  // would pass.
  EXPECT_GT(quick, 20000);
}

TEST(ReadPlainDecimal, LeavesTheRestToTheRuntime) {
  double value = 0;
  // Exponents are declined, and so are 16 digits before or after the point.
  for (const char* text : {"", "-", ".", "abc", "1e5", "1.5E-3", "1234567890123456", "0.0000000000000001"})
    EXPECT_FALSE(ReadPlainDecimal(text, '.', value)) << text;
  ASSERT_TRUE(ReadPlainDecimal(" -12,5", ',', value));
  EXPECT_EQ(value, -12.5);
  ASSERT_TRUE(ReadPlainDecimal("12.5", ',', value));
  EXPECT_EQ(value, 12);  // the point is no decimal symbol there
}

}  // namespace
