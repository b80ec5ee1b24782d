/*
 * Checks the conversions between wide strings and UTF-16, Windows-1252 and UTF-8, then the
 * trimming, case and replacement helpers. Valid text must survive a round trip. The expectations
 * treat a wide character as a whole code point, and invalid input is pinned down case by case.
 */
#include "platform/WideString.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(WideString, Utf16RoundTripsAstralCharacters) {
  struct Case {
    std::wstring wide;
    std::u16string utf16;
  } cases[] = {
      {L"", u""},
      {L"abc", u"abc"},
      {L"\u20AC\u00E9", u"\u20AC\u00E9"},
      {L"\U0001F600", u"\xD83D\xDE00"},
      {L"a\U00010000b\U0010FFFF", u"a\xD800\xDC00" u"b\xDBFF\xDFFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf16(c.wide), c.utf16);
    EXPECT_EQ(FromUtf16(c.utf16), c.wide);
  }
}

// Lone surrogates pass through both ways unchanged, but a value above U+10FFFF has no UTF-16 form
// and becomes U+FFFD.
TEST(WideString, UnpairedSurrogatesKeepTheirValue) {
  const std::u16string lone = u"\xD800x\xDC00\xDBFF";
  const std::wstring wide = FromUtf16(lone);
  EXPECT_EQ(wide, (std::wstring{wchar_t(0xD800), L'x', wchar_t(0xDC00), wchar_t(0xDBFF)}));
  EXPECT_EQ(ToUtf16(wide), lone);
  EXPECT_EQ(ToUtf16(std::wstring(1, wchar_t(0x110000))), u"\xFFFD");
}

TEST(WideString, Windows1252CoversTheWholeTable) {
  struct Case {
    unsigned char byte;
    wchar_t c;
  } cases[] = {{0x41, L'A'},      {0x80, 0x20AC}, {0x81, 0x81},   {0x8A, 0x160}, {0x8D, 0x8D},
               {0x8F, 0x8F},      {0x90, 0x90},   {0x92, 0x2019}, {0x99, 0x2122}, {0x9D, 0x9D},
               {0x9F, 0x178},     {0xA0, 0xA0},   {0xE9, 0xE9},   {0xFF, 0xFF}};
  for (const auto& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(FromWindows1252(byte), std::wstring(1, c.c)) << int(c.byte);
    EXPECT_EQ(ToWindows1252(std::wstring(1, c.c)), byte) << int(c.byte);
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(ToWindows1252(FromWindows1252(all)), all);
  // U+0080 also becomes a question mark, since byte 0x80 stands for U+20AC, and the astral
  // character yields one mark, not two.
  EXPECT_EQ(ToWindows1252(L"\u0100\u0080\U0001F600x"), "???x");
}

TEST(WideString, Utf8RoundTripAndInvalidBytes) {
  const std::wstring text = L"a\u00E9\u20AC\U0001F600";
  EXPECT_EQ(ToUtf8(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);

  // A truncated but well-begun sequence gives one replacement; bytes that can't begin or continue
  // a valid sequence give one each.
  struct Case {
    std::string bytes;
    std::wstring expected;
  } invalid[] = {
      {"\x80", L"\uFFFD"},                        // stray continuation
      {"a\xC3", L"a\uFFFD"},                      // truncated at the end
      {"\xE2\x82x", L"\uFFFDx"},                  // truncated sequence is one replacement
      {"\xC0\xAF", L"\uFFFD\uFFFD"},              // overlong
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},    // encoded surrogate
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xFF" "b", L"\uFFFDb"},
  };
  for (const auto& c : invalid) EXPECT_EQ(FromUtf8(c.bytes), c.expected);
  // Unlike UTF-16, UTF-8 output doesn't keep a lone surrogate: it is written as U+FFFD.
  EXPECT_EQ(ToUtf8(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(WideString, SmallHelpers) {
  EXPECT_EQ(TrimW(L" \t\r\nabc d \n"), L"abc d");
  EXPECT_EQ(TrimW(L" \t "), L"");
  // U+00FF has its capital outside Latin-1, at U+0178, and the division sign has no case.
  EXPECT_EQ(ToUpperW(L"abz \u00E9\u00FF\u00F7\u0153"), L"ABZ \u00C9\u0178\u00F7\u0152");
  EXPECT_EQ(ToLowerW(L"ABZ \u00C9\u0178\u00D7"), L"abz \u00E9\u00FF\u00D7");
  EXPECT_EQ(CompareNoCaseW(L"Settings501", L"SETTINGS501"), 0);
  EXPECT_LT(CompareNoCaseW(L"abc", L"ABD"), 0);
  EXPECT_GT(CompareNoCaseW(L"abcd", L"ABC"), 0);
  EXPECT_EQ(ReplaceAllW(L"a\\b\\\\c", L"\\", L"\\\\"), L"a\\\\b\\\\\\\\c");
  // Matching runs from the left without overlap: the first two letters become b and the third
  // stays.
  EXPECT_EQ(ReplaceAllW(L"aaa", L"aa", L"b"), L"ba");
  // An empty search text leaves the input as it is.
  EXPECT_EQ(ReplaceAllW(L"abc", L"", L"x"), L"abc");
}
