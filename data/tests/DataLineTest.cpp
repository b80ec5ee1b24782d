#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/DataFormat.h"
#include "data/DataLine.h"

namespace {

constexpr std::uint32_t kEnglishUS = 1033;  // grouping ','
constexpr std::uint32_t kGerman = 1031;     // grouping '.'
constexpr std::uint32_t kRussian = 1049;    // grouping U+00A0
constexpr std::uint32_t kFrench = 1036;     // grouping U+202F

ParseSettings Settings(bool tab, bool comma, bool blank, bool semicolon, std::uint32_t lcid = kEnglishUS,
                       int decimalSymbol = 0) {
  DataFormat format;
  format.DecimalSymbol = decimalSymbol;
  return BuildParseSettings(tab, comma, blank, semicolon, format, lcid);
}

ParseSettings Comma() { return Settings(false, true, false, false); }

// The cleaned fields of the line that starts at line, as a reader walks it.
std::vector<std::wstring> Fields(const ParseSettings& settings, const char* line, const char** next = nullptr) {
  const char* limit = line + std::strcspn(line, "\r\n");
  while (*limit == '\r' || *limit == '\n') ++limit;
  std::vector<std::wstring> fields;
  std::wstring field;
  for (const char* p = line; p < limit; p = NextDataField(settings.delimiters, p, line)) {
    DataLineTokenizer(settings, p, field);
    fields.push_back(field);
  }
  if (next != nullptr) *next = limit;
  return fields;
}

using Texts = std::vector<std::wstring>;

TEST(BuildParseSettings, DelimitersInFixedOrderAndFormatDecimalSymbol) {
  ParseSettings s = Settings(true, true, true, true);
  EXPECT_STREQ(s.delimiters, "\t, ;");
  EXPECT_STREQ(Settings(false, false, true, true).delimiters, " ;");
  EXPECT_STREQ(s.groupSeparator, ",");
  EXPECT_EQ(s.decimalSymbol, L".");
  EXPECT_EQ(Settings(false, true, false, false, kGerman, 1).decimalSymbol, L",");
}

TEST(BuildParseSettings, GroupingSymbolBecomesFileBytes) {
  EXPECT_STREQ(Settings(false, true, false, false, kGerman).groupSeparator, ".");
  EXPECT_STREQ(Settings(false, true, false, false, kRussian).groupSeparator, "\xA0");
  EXPECT_STREQ(Settings(false, true, false, false, 0x12345).groupSeparator, "");  // unknown locale
  // U+202F has no single byte; its low byte would be '/', which would eat date separators.
  EXPECT_STREQ(Settings(false, true, false, false, kFrench).groupSeparator, "");
}

TEST(DataLine, SplitsFieldsOfALine) {
  EXPECT_EQ(Fields(Comma(), "a,,c"), (Texts{L"a", L"", L"c"}));
  EXPECT_EQ(Fields(Settings(false, false, true, false), "a  b"), (Texts{L"a", L"", L"b"}));
  EXPECT_EQ(Fields(Comma(), "\"1,234.50\",7"), (Texts{L"1234.50", L"7"}));
  EXPECT_EQ(Fields(Settings(true, false, false, true), "x\ty;z"), (Texts{L"x", L"y", L"z"}));
  EXPECT_EQ(Fields(Comma(), ""), Texts{});
}

TEST(DataLine, CrLfLfAndCrFilesGiveTheSameFields) {
  for (const char* text : {"a,b,\r\n1,2\r\n", "a,b,\n1,2\n", "a,b,\r1,2\r", "a,b,\r\n\r\n1,2"}) {
    const char* second = nullptr;
    EXPECT_EQ(Fields(Comma(), text, &second), (Texts{L"a", L"b", L""})) << text;
    EXPECT_EQ(Fields(Comma(), second), (Texts{L"1", L"2"})) << text;
  }
}

TEST(NextDataField, StopsAtTheStartOfTheNextLine) {
  const char* text = "a,b\r\nc,d";
  const char* next = text + 5;  // 'c'
  const char* p = text;
  for (int i = 0; i < 5; ++i) p = NextDataField(",", p, text);
  EXPECT_EQ(p, next);
  // A quoted stretch runs on past a line end, but not beyond the next line's start.
  const char* quoted = "\"x\r\ny\",z";
  EXPECT_EQ(NextDataField(",", quoted, quoted), quoted + 4);
}

TEST(DataLineTokenizer, CleansTheFieldText) {
  struct Case {
    const char* field;
    ParseSettings settings;
    const wchar_t* text;
  } cases[] = {
      {"\"Close\",", Comma(), L"Close"},
      {"\"(Close)\"", Comma(), L"(Close)"},  // quoted text with letters keeps its brackets
      {"12%", Comma(), L"12"},
      {"(1,234.50)", Settings(false, false, false, true), L"-1234.50"},
      {"\"1,234.50\"", Comma(), L"1234.50"},
      {"1,5", Settings(false, false, false, true, kEnglishUS, 1), L"1,5"},  // grouping is the decimal symbol
      {"1\xA0" "234", Settings(false, true, false, false, kRussian), L"1234"},
      {" 12/31/2020 10:30 ;", Comma(), L"12/31/2020 10:30"},
      {"\x80" "5", Comma(), L"\u20AC5"},
      {",x", Comma(), L""},
      {"\r\nx", Comma(), L""},
  };
  for (const Case& c : cases) {
    std::wstring field = L"old";
    DataLineTokenizer(c.settings, c.field, field);
    EXPECT_EQ(field, c.text) << c.field;
  }
  std::wstring field = L"old";
  DataLineTokenizer(Comma(), nullptr, field);
  EXPECT_EQ(field, L"");
}

TEST(DataLineTokenizer, QuotedNumberReadsUnderTheFormat) {
  std::wstring field;
  DataLineTokenizer(Comma(), "\"1,234.50\",x", field);
  double value = 0;
  int error = 0;
  ASSERT_TRUE(ParseNumberText(field, value, DataFormat(), error));
  EXPECT_DOUBLE_EQ(value, 1234.5);
}

}  // namespace

namespace {

// Passing the field's own position as lineLimit is the fast way to walk a line; it
// must find what the line's start finds, quotes and line ends included. The
// tokenizer hands back the same next field.
TEST(NextDataField, FieldPositionAsLimitMatchesLineStart) {
  const char alphabet[] = {'a', ',', ';', '"', '\r', '\n', ' '};
  ParseSettings settings;
  std::strcpy(settings.delimiters, ",;");
  std::wstring field;
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int length = static_cast<int>(next() % 14);
    for (int i = 0; i < length; ++i) text += alphabet[next() % sizeof alphabet];
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    for (const char* line = begin; line <= end;) {
      const char* limit = line + std::strcspn(line, "\r\n");
      while (*limit == '\r' || *limit == '\n') ++limit;
      for (const char* p = line; p < limit; ++p) {
        EXPECT_EQ(NextDataField(",;", p, p), NextDataField(",;", p, line))
            << testing::PrintToString(text) << " at " << (p - begin);
        EXPECT_EQ(DataLineTokenizer(settings, p, field), NextDataField(",;", p, p));
        EXPECT_LE(field.size(), text.size());
      }
      if (limit == line || *limit == '\0') break;
      line = limit;
    }
  }
}

}  // namespace

namespace {

// Taking a plain field in place must give what the tokenizer gives, field by
// field, under every kind of settings: random lines of digits, letters and every
// byte the tokenizer treats specially.
TEST(LineFields, BytesInPlaceMatchTheTokenizer) {
  const char alphabet[] = {'1', '7', '.', '/', ':', '-', 'e', 'Z', ',', ';', ' ', '\t', '"', '%',
                           '(', ')', '\r', '\n', '\xA0', '\x80', '\x01'};
  const ParseSettings settingsList[] = {Comma(), Settings(true, false, true, true),
                                        Settings(false, true, false, false, kGerman),
                                        Settings(false, true, false, false, kRussian),
                                        Settings(false, false, false, true, kEnglishUS, 1)};
  unsigned seed = 4711;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  int plainFields = 0;
  for (const ParseSettings& settings : settingsList) {
    const PlainFieldBytes plainBytes(settings);
    for (int round = 0; round < 3000; ++round) {
      std::string text;
      const int length = static_cast<int>(next() % 24);
      for (int i = 0; i < length; ++i)
        text += next() % 3 != 0 ? alphabet[next() % 7] : alphabet[next() % sizeof alphabet];
      LineFields tokenized(settings, text.c_str()), inPlace(settings, text.c_str());
      std::wstring field, scratchField;
      std::string expected, bytes;
      for (int column = 0; column < 8; ++column) {
        tokenized.Next(field);
        FieldBytes(field, expected);
        bool plain = false;
        const std::string_view got = inPlace.NextBytes(plainBytes, scratchField, bytes, plain);
        ASSERT_EQ(std::string(got), expected) << text << " column " << column;
        plainFields += plain ? 1 : 0;
      }
      EXPECT_EQ(inPlace.NextLine(), tokenized.NextLine()) << text;
    }
  }
  EXPECT_GT(plainFields, 3000);   // the comparison did cover the path in place
}

}  // namespace
