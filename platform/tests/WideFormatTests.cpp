/*
 * Checks FormatW against the conventions of Windows wide format strings and against output and
 * input of unusual size. The first test runs a table of finished strings, while the others cover
 * long results and a precision that limits reading.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/WideString.h"

using namespace platform;

TEST(FormatW, WindowsWideConventions) {
  const wchar_t* wide = L"w\u00E9";
  // These bytes are the UTF-8 form of n and U+00E9, so %S and %hs must decode them to two wide
  // characters.
  const char* narrow = "n\xC3\xA9";
  const std::int64_t big = -9000000000LL;
  const std::uint64_t ubig = 18000000000ULL;
  struct Case {
    std::wstring actual;
    std::wstring expected;
  } cases[] = {
      {FormatW(L"%s|%c|%d", wide, L'\u20AC', -42), L"w\u00E9|\u20AC|-42"},
      {FormatW(L"%S|%hs|%ls|%ws", narrow, narrow, wide, wide), L"n\u00E9|n\u00E9|w\u00E9|w\u00E9"},
      {FormatW(L"%C%hc%lc", 'a', 'b', L'c'), L"abc"},
      {FormatW(L"%.2f|%8.3f|%-6.1f|%e", 3.14159, 2.5, -1.25, 12345.0), L"3.14|   2.500|-1.2  |1.234500e+04"},
      {FormatW(L"%I64d|%I64u|%I64X|%lld", big, ubig, ubig, big),
       L"-9000000000|18000000000|430E23400|-9000000000"},
      {FormatW(L"%5s|%-5s|%.2s|%*d|%-*d|%.*s", L"ab", L"ab", L"abc", 4, 7, 3, 7, 1, L"xyz"),
       L"   ab|ab   |ab|   7|7  |x"},
      {FormatW(L"%05d|%+d|%x|%#o|%hd|%hhu|%zu", 42, 5, 255, 8, 70000, 300, std::size_t{9}),
       L"00042|+5|ff|010|4464|44|9"},
      {FormatW(L"100%%|%s|%S", static_cast<const wchar_t*>(nullptr), static_cast<const char*>(nullptr)),
       L"100%|(null)|(null)"},
      {FormatW(L"%d%n|%q", 1, static_cast<int*>(nullptr)), L"1|%q"},
      {FormatW(L"tail %"), L"tail %"},
  };
  // Short lengths narrow first: 70000 under %hd gives 70000 - 65536 = 4464, and 300 under %hhu
  // gives 44.
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(FormatW, OutputOfAnyLength) {
  const std::wstring long_text(100000, L'x');
  const std::wstring out = FormatW(L"[%s]%d", long_text.c_str(), 7);
  EXPECT_EQ(out, L"[" + long_text + L"]7");
  EXPECT_EQ(FormatW(L"%2000d", 1).size(), 2000u);
  // One digit, the point and 300 decimals make 302.
  EXPECT_EQ(FormatW(L"%.300f", 1.0).size(), 302u);
  // 309 integer digits, the point and 6 decimals make 316.
  EXPECT_EQ(FormatW(L"%f", 1e308).size(), 316u);
}

TEST(FormatW, PrecisionBoundsTheReadOfAString) {
  // There is no terminating zero, so the precision must stop the read after three bytes.
  const char unterminated[3] = {'a', 'b', 'c'};
  EXPECT_EQ(FormatW(L"%.3S", unterminated), L"abc");
}
