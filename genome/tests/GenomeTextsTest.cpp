/*
 * Checks the texts that describe a market and a position sizing setting, comparing each with a
 * complete expected string. The expected texts for whole numbers and money depend on the locale of
 * the user running the tests.
 */
#include <gtest/gtest.h>

#include "core/UtilitiesLocale.h"
#include "genome/GenomeTexts.h"
#include "platform/LocaleUser.h"

namespace {

TEST(MarketDescription, SymbolBarsAndDataSeries) {
  const struct {
    std::int32_t symbolType;
    const wchar_t* symbol;
    std::int32_t barType;
    double barSize;
    std::int32_t series;
    // Series count from 0 in the code and from 1 in the text, so 2 reads Data3, while 20 adds no
    // series text. Symbol type 3 drops bars and series alike. Minutes lose their fraction (7.9
    // gives 7); range sizes round to four decimals (1.234567 gives 1.2346).
    const wchar_t* text;
  } cases[] = {
      {0, L"ES", 0, 5, 0, L"ES (Intraday, 5 min bars), Primary (Data1)"},
      {3, L"EQ", 0, 5, 0, L"EQ (Equity Curve)"},
      {3, L"", 1, 0, 2, L"(Equity Curve)"},
      {0, L"NQ", 5, 2.5, 2, L"NQ (Range, 2.5 point bars), Data3"},
      {0, L"NQ", 5, 1.234567, 20, L"NQ (Range, 1.2346 point bars)"},
      {0, L"", 1, 0, 1, L"(Daily bars), Data2"},
      {0, L"CL", 4, 100, 0, L"CL (Tick bars), Primary (Data1)"},
      {0, L"CL", 9, 0, 20, L"CL (Unknown bars)"},
      {0, L"GC", 0, 7.9, 20, L"GC (Intraday, 7 min bars)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MarketDescription(c.symbolType, c.symbol, c.barType, c.barSize, c.series), c.text);
}

TEST(PositionSizingTexts, MethodNamesAndParameters) {
  EXPECT_EQ(PositionSizingMethodName(0), L"Fixed size");
  EXPECT_EQ(PositionSizingMethodName(5), L"Fixed equity per share");
  // Numbers on either side of the known methods give an empty name.
  EXPECT_EQ(PositionSizingMethodName(6), L"");
  EXPECT_EQ(PositionSizingMethodName(-1), L"");
  EXPECT_EQ(FormatPositionSizingParam(2, 1.5), L"1.500%");
  EXPECT_EQ(FormatPositionSizingParam(3, 0.25), L"0.250%");
  // Whole numbers and money follow the user's locale.
  const std::uint32_t lcid = platform::UserDefaultLocaleId();
  EXPECT_EQ(FormatPositionSizingParam(0, 1500), FormatLocaleNumber(1500, 0, 0, lcid));
  EXPECT_EQ(FormatPositionSizingParam(1, 2500.5), FormatLocaleNumber(2500.5, 1, 1, lcid));
  // The literal separators and currency sign hold only under this locale, so other machines skip
  // them.
  if (lcid == 1033) {
    EXPECT_EQ(FormatPositionSizingParam(0, 1500), L"1,500");
    EXPECT_EQ(FormatPositionSizingParam(4, 2500.5), L"$2,500.50");
  }
}

}  // namespace
