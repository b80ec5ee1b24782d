// Indentation, strategy names and the platforms' bar-period texts.
#include <gtest/gtest.h>

#include <cwctype>

#include "codegen/tests/WriterFixture.h"
#include "platform/Random.h"

using namespace codegen_test;

namespace {

TEST(Naming, IndentSpacesAndIfBlocks) {
  EXPECT_EQ(CodeWriter::Indent(0), L"");
  EXPECT_EQ(CodeWriter::Indent(-1), L"");
  // One level is four blanks, and levels below zero give no text instead of failing.
  EXPECT_EQ(CodeWriter::Indent(3), std::wstring(12, L' '));
  EXPECT_EQ(CodeWriter::Spaces(-2), L"");
  EXPECT_EQ(CodeWriter::Spaces(3), L"   ");
  QWGenome genome = MakeGenome(0);
  CodeWriter writer(&genome);
  const std::pair<std::int32_t, std::wstring> cases[] = {
      {0, L" then begin\r\n"}, {9, L" then begin\r\n"}, {2, L") {\r\n"}, {3, L") {\r\n"},
      {8, L")\r\n        {\r\n"}, {7, L""}};
  // The level of 2 shows only for code type 8, which puts the brace on its own line, eight blanks
  // in. Code type 7 has no block form and yields an empty text.
  for (const auto& [codeType, text] : cases) {
    writer.CodeType = codeType;
    EXPECT_EQ(writer.IfBlockOpen(2), text) << codeType;
  }
}

TEST(Naming, StrategyNames) {
  QWGenome genome = MakeGenome(4);
  genome.MemberNumber = 12;
  genome.InputCount = 4;
  genome.BarsBack = 50;
  CodeWriter writer(&genome);
  writer.MakeStrategyName(L"C:\\Projects\\My Strategy-2.gpstrat");
  // Folder and extension are dropped, blank and hyphen become underscores, and the member number
  // 12, the 4 inputs and the 50 bars back are appended.
  EXPECT_EQ(writer.StrategyName, L"My_Strategy_2_12_4_50");
  writer.MakeStrategyName(L"Other.gpstrat");  // a name once made stays
  EXPECT_EQ(writer.StrategyName, L"My_Strategy_2_12_4_50");
  writer.SetStrategyNameFromFile(L"");
  EXPECT_EQ(writer.StrategyName, L"My_Strategy_2_12_4_50");

  const std::pair<const wchar_t*, const wchar_t*> files[] = {
      {L"D:\\x\\123.x", L"_123"}, {L"plain", L"plain"}, {L"a..b  c.gpcode", L"a_b_c"}, {L"__Mix_ed.gpcode", L"_Mix_ed"},
      // Names a C# class cannot take, or that would hide what the code names.
      {L"class.cs", L"_class"}, {L"D:\\x\\Strategy.cs", L"_Strategy"}, {L"MarketPosition.cs", L"_MarketPosition"},
      {L"RangeAttribute.cs", L"_RangeAttribute"}, {L"classy.cs", L"classy"}};
  for (const auto& [file, name] : files) {
    // Unlike MakeStrategyName, this call replaces an existing name, so one writer serves for the
    // whole table. The table also shows that runs of replaced characters shrink to one underscore,
    // that a leading digit gets one in front, and that reserved names match only as a whole:
    // "classy" stays.
    writer.SetStrategyNameFromFile(file);
    EXPECT_EQ(writer.StrategyName, name) << file;
  }
  platform::SeedRand(7);
  // No character of this file name can be used, so the name is an underscore and five random
  // lower-case letters or digits.
  writer.SetStrategyNameFromFile(L"C:\\x\\%&!.gpcode");
  ASSERT_EQ(writer.StrategyName.size(), 6u);
  EXPECT_EQ(writer.StrategyName[0], L'_');
  for (std::size_t i = 1; i < 6; ++i)
    EXPECT_TRUE(std::iswlower(writer.StrategyName[i]) || std::iswdigit(writer.StrategyName[i])) << writer.StrategyName;
}

TEST(Naming, PeriodAndTimeFrameTexts) {
  EXPECT_EQ(CodeWriter::NinjaPeriodTypeText(5, 8), L"Data.BarsPeriodType.Range");
  EXPECT_EQ(CodeWriter::NinjaPeriodTypeText(0, 8), L"Data.BarsPeriodType.Minute");
  EXPECT_EQ(CodeWriter::NinjaPeriodTypeText(1, 4), L"PeriodType.Day");
  EXPECT_EQ(CodeWriter::NinjaPeriodTypeText(9, 4), L"PeriodType.Unknown");
  // Only the NinjaTrader code types have period names. Any other yields a marker text, even for a
  // valid bar type.
  EXPECT_EQ(CodeWriter::NinjaPeriodTypeText(1, 0), L"PeriodType.BadNinjaVersion");
  // Range bars are counted in ticks: 10 points at a tick of 0.25 make 40. The next case has a tick
  // of zero, where the size is passed through undivided.
  EXPECT_EQ(CodeWriter::AflTimeFrameText(5, 10.0, 0.25), L"40");
  EXPECT_EQ(CodeWriter::AflTimeFrameText(5, 10.0, 0.0), L"10");
  EXPECT_EQ(CodeWriter::AflTimeFrameText(0, 15.0, 0.25), L"15 * in1Minute");
  EXPECT_EQ(CodeWriter::AflTimeFrameText(4, 233.0, 0.25), L"233");
  EXPECT_EQ(CodeWriter::AflTimeFrameText(3, 1.0, 0.25), L"inMonthly");
  EXPECT_EQ(CodeWriter::AflTimeFrameText(6, 1.0, 0.25), L"Unknown");
}

TEST(Naming, PlotTextsColoursAndCodeTypeNames) {
  EXPECT_EQ(PlotIndicatorText(L"SMA(Close, N1)[0]"), L"SMA(Close, N1)");
  // Both the bar index and the output name after the closing bracket are cut, because a plot needs
  // the indicator call itself.
  EXPECT_EQ(PlotIndicatorText(L"Bollinger(Close, X1, N1).Upper[BTAdjust]"), L"Bollinger(Close, X1, N1)");
  EXPECT_EQ(PlotIndicatorText(L"ATR(N2)"), L"ATR(N2)");
  EXPECT_EQ(PlotIndicatorText(L"Close"), L"Close");
  StringList colours = {L"Mine"};
  NinjaPlotColors(colours);
  // The colours are appended to what the list already holds: one entry plus 21.
  ASSERT_EQ(colours.size(), 22u);
  EXPECT_EQ(colours[1], L"Blue");
  EXPECT_EQ(colours[21], L"MediumBlue");
  EXPECT_EQ(CodeTypeName(2), L"MetaTrader 4 (MQL4)");
  EXPECT_EQ(CodeTypeName(11), L"Unknown");
}

}  // namespace
