/*
 * Checks how text typed into the ribbon's edit boxes and choices made in its lists reach the
 * project settings. An edit is read as a number, clamped or refused, stored, and answered with the
 * text to show next. The result tells whether the setting really changed, so confirming a box
 * unchanged does not mark the project as modified. The tests therefore feed returned text back in
 * and expect nothing to be stored.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "app/frame/RibbonSettings.h"
#include "data/GPSettings.h"

namespace {

constexpr std::uint32_t kEnglishUS = 1033;
constexpr std::uint32_t kGerman = 1031;

GPSettings Defaults() {
  GPSettings s;
  s.SetDefaults();
  return s;
}

TEST(RibbonNumber, ReadsTheProgramsOwnTextsBack) {
  struct Case { const wchar_t* text; std::uint32_t lcid; bool ok; double value; };
  // Separators follow the locale: the German text uses a point for thousands and a comma for
  // decimals. Parentheses mean a negative amount. Two numbers with a space between them and
  // exponent notation are refused.
  const Case cases[] = {
      {L"100000", kEnglishUS, true, 100000},
      {L"$100,000.00", kEnglishUS, true, 100000},
      {L"($1,250.50)", kEnglishUS, true, -1250.5},
      {L"-2.5", kEnglishUS, true, -2.5},
      {L"1.500%", kEnglishUS, true, 1.5},
      {L"100.000,25 €", kGerman, true, 100000.25},
      {L"", kEnglishUS, false, 0},
      {L"abc", kEnglishUS, false, 0},
      {L"12 34", kEnglishUS, false, 0},
      {L"1e5", kEnglishUS, false, 0},
  };
  for (const Case& c : cases) {
    // No case expects -99, so a reader that reports success without writing a value fails the
    // comparison.
    double value = -99;
    EXPECT_EQ(ReadRibbonNumber(c.text, c.lcid, value), c.ok) << std::string(c.text, c.text + wcslen(c.text));
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value);
    }
  }
}

TEST(RibbonSettings, StartingEquityConfirmedAgainKeepsItsValue) {
  GPSettings s = Defaults();
  RibbonEdit first = EnterStartingEquity(s, L"100000", kEnglishUS);
  const double stored = s.StartingEquity;
  EXPECT_DOUBLE_EQ(stored, 100000);
  // The text written back is confirmed again unchanged: same value, not modified.
  RibbonEdit again = EnterStartingEquity(s, first.text, kEnglishUS);
  EXPECT_FALSE(again.stored);
  EXPECT_DOUBLE_EQ(s.StartingEquity, 100000);
  // A difference of 0.0000001 counts as no change, so rounding between value and text does not
  // modify the project.
  EXPECT_FALSE(EnterStartingEquity(s, L"100000.0000001", kEnglishUS).stored);
  RibbonEdit bad = EnterStartingEquity(s, L"lots", kEnglishUS);
  EXPECT_TRUE(bad.refused);
  EXPECT_FALSE(bad.stored);
  EXPECT_DOUBLE_EQ(s.StartingEquity, 100000);
  // A refused entry answers with the text of the value still in force, so the box returns to it.
  EXPECT_EQ(bad.text, first.text);
}

TEST(RibbonSettings, SizeLimitsAreClamped) {
  GPSettings s = Defaults();
  s.MinSize = 1;
  s.MaxSize = 5;
  // The minimum may not pass the maximum: 10 against a maximum of 5 becomes 5. It still counts as
  // stored, because the setting went from 1 to 5.
  RibbonEdit min = EnterMinimumSize(s, L"10", kEnglishUS);
  EXPECT_EQ(s.MinSize, 5);
  EXPECT_EQ(min.text, L"5");
  EXPECT_TRUE(min.stored);
  EnterMinimumSize(s, L"-4", kEnglishUS);
  EXPECT_EQ(s.MinSize, 0);
  s.MinSize = 3;
  // The maximum is held from the other side: 2 against a minimum of 3 becomes 3.
  EnterMaximumSize(s, L"2", kEnglishUS);
  EXPECT_EQ(s.MaxSize, 3);
  EXPECT_EQ(EnterRoundTo(s, L"-3", kEnglishUS).text, L"1");
  EXPECT_EQ(s.SizeIncrement, 1);
  EnterRoundTo(s, L"x", kEnglishUS);
  EXPECT_EQ(s.SizeIncrement, 1);
  EXPECT_EQ(EnterSampleCount(s, L"-7").text, L"0");
  EXPECT_EQ(EnterSampleCount(s, L"250").text, L"250");
  EXPECT_FALSE(EnterSampleCount(s, L"250").stored);
}

TEST(RibbonSettings, FixedSizeAboveTheMaximumRaisesIt) {
  GPSettings s = Defaults();
  s.SizingMethod = 0;
  s.MaxSize = 100;
  s.MinSize = 1;
  bool raised = false;
  RibbonEdit edit = EnterSizingParameter(s, 0, L"250", raised);
  EXPECT_TRUE(edit.stored);
  EXPECT_TRUE(raised);
  EXPECT_EQ(s.MaxSize, 250);
  EXPECT_DOUBLE_EQ(s.FixedSizeParam, 250);
  // The parameter of another method goes to that method only.
  std::wstring text;
  EXPECT_TRUE(SelectSizingMethod(s, 2, text));
  EXPECT_NE(text.find(L'%'), std::wstring::npos);
  edit = EnterSizingParameter(s, 2, L"1.5", raised);
  // The flag is written on both outcomes, so the true left by the first call does not linger.
  EXPECT_FALSE(raised);
  EXPECT_DOUBLE_EQ(s.EquityPctParam, 1.5);
  EXPECT_EQ(edit.text, L"1.500%");
  // The formatted text "1.500%" reads back as 1.5, which equals the stored parameter.
  EXPECT_FALSE(EnterSizingParameter(s, 2, edit.text, raised).stored);
}

TEST(RibbonSettings, AmiBrokerTakesOneSideOnly) {
  GPSettings s = Defaults();
  s.CodeType = 0;
  s.MarketSides = 2;
  s.AccumulateEquity = 1;
  bool sides = false;
  // The argument is a position in the gallery, not a code type: item 5 stands for code type 3. The
  // choice also moves the market sides from 2 to 0 and reports that through the flag.
  EXPECT_TRUE(SelectCodeTypeItem(s, 5, sides));
  EXPECT_EQ(s.CodeType, 3);
  EXPECT_TRUE(sides);
  EXPECT_EQ(s.MarketSides, 0);
  EXPECT_EQ(EquityCalculationShown(s), 1);
  EXPECT_FALSE(SelectCodeTypeItem(s, 5, sides));
  EXPECT_FALSE(SelectCodeTypeItem(s, 11, sides));
}

TEST(RibbonSettings, CodeTypeGallery) {
  // Gallery positions and code types are numbered separately, so both directions need a mapping:
  // item 1 is type 9, and type 2 is item 4.
  EXPECT_EQ(CodeTypeOfGalleryItem(1), 9);
  EXPECT_EQ(CodeTypeOfGalleryItem(10), 10);
  EXPECT_EQ(GalleryItemOfCodeType(0), 0);
  EXPECT_EQ(GalleryItemOfCodeType(2), 4);
  EXPECT_EQ(GalleryItemOfCodeType(1), -1);  // TS2000i: no item, selection cleared
}

TEST(RibbonSettings, EvolveChoices) {
  GPSettings s = Defaults();
  // One choice is spread over two settings: 0 means sizing is not evolved, while 1 and 2 evolve it
  // and differ in EvolveParamOnly. Picking the choice already in force returns false.
  s.EvolveSizing = 0;
  EXPECT_FALSE(SelectEvolveChoice(s, 0));
  EXPECT_TRUE(SelectEvolveChoice(s, 1));
  EXPECT_EQ(EvolveChoice(s), 1);
  EXPECT_TRUE(SelectEvolveChoice(s, 2));
  EXPECT_EQ(s.EvolveParamOnly, 0);
  EXPECT_TRUE(SelectEvolveChoice(s, 0));
  EXPECT_EQ(s.EvolveSizing, 0);
}

}  // namespace
