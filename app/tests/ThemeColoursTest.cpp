/*
 * Checks the theme table against the ribbon's menu and then the palette built for a theme number.
 * The palette tests pass from colours shared by the listed themes, through the plain case of theme
 * 36, to the numbers that replace some of them. A made-up look stands in for a theme's own colours
 * there, so an expected value shows whether a colour was copied from the look or fixed by the
 * number.
 */
#include "app/frame/ThemeColours.h"

#include <gtest/gtest.h>

#include <set>

#include "app/frame/RibbonLayout.h"

namespace {

// Nine different greys, so a palette colour reveals which member it came from: Rgb(3, 3, 3) can
// only be the third. Keep them distinct when adding one.
ThemeLook SampleLook() {
  return {Rgb(1, 1, 1), Rgb(2, 2, 2), Rgb(3, 3, 3), Rgb(4, 4, 4), Rgb(5, 5, 5),
          Rgb(6, 6, 6), Rgb(7, 7, 7), Rgb(8, 8, 8), Rgb(9, 9, 9), false};
}

TEST(VisualThemes, TwentyFourThemesEachWithItsMenuCommandAndNumber) {
  ASSERT_EQ(VisualThemes().size(), 24u);
  // Sets drop duplicates, so 24 numbers left in the set means no two themes share one.
  std::set<int> numbers, commands;
  for (const VisualTheme& theme : VisualThemes()) {
    numbers.insert(theme.themeNumber);
    commands.insert(theme.command);
  }
  EXPECT_EQ(numbers.size(), 24u);
  std::set<int> menuCommands;
  for (const ThemeMenuEntry& entry : ribbon::ThemeMenu()) menuCommands.insert(entry.command);
  // Set equality ignores order but fails both ways: on a theme without a menu entry and on a menu
  // entry without a theme.
  EXPECT_EQ(commands, menuCommands);
  EXPECT_EQ(ThemeByCommand(kDefaultThemeCommand)->themeNumber, 36);
  EXPECT_EQ(ThemeByCommand(32856)->themeNumber, 11);
  EXPECT_EQ(ThemeByCommand(592)->name, L"Visual Studio 2019 Blue");
  // An unknown number gives a null pointer, not a default theme.
  EXPECT_EQ(ThemeByNumber(99), nullptr);
}

TEST(ThemeColours, FixedColoursOfEveryTheme) {
  for (const VisualTheme& theme : VisualThemes()) {
    const ThemeColours c = MakeThemePalette(theme.themeNumber);
    EXPECT_EQ(c.VisualThemeId, theme.themeNumber);
    EXPECT_EQ(c.ListMark3Colour, Rgb(66, 169, 127));
    EXPECT_EQ(c.LossTextColour, Rgb(204, 76, 51));
    EXPECT_EQ(c.ProfitCellColour, Rgb(66, 169, 127));
    EXPECT_EQ(c.LossCellColour, Rgb(204, 76, 51));
  }
  // The baseline for the overrides below: fixed text and mark colours, with the backgrounds taken
  // from the look.
  const ThemeColours plain = MakeThemePalette(36, SampleLook());
  EXPECT_EQ(plain.ListMark2Colour, Rgb(62, 120, 179));
  EXPECT_EQ(plain.ProfitTextColour, Rgb(0, 128, 0));
  EXPECT_EQ(plain.CodeCommentColour, Rgb(0, 128, 0));
  EXPECT_EQ(plain.CodeKeywordColour, Rgb(0, 0, 255));
  EXPECT_EQ(plain.CodeBackColour, Rgb(3, 3, 3));
  EXPECT_EQ(plain.WindowBackColour, Rgb(1, 1, 1));
}

TEST(ThemeColours, OverridesOfParticularThemes) {
  const ThemeLook look = SampleLook();
  EXPECT_EQ(MakeThemePalette(6, look).CodeBackColour, Rgb(235, 235, 235));

  const ThemeColours carbon = MakeThemePalette(9, look);
  EXPECT_EQ(carbon.PaneTextColour, look.text);
  EXPECT_EQ(carbon.CodeTextColour, look.text);
  // Theme 9 takes this mark from the look's text, where theme 36 has the fixed Rgb(62, 120, 179).
  EXPECT_EQ(carbon.ListMark2Colour, look.text);
  EXPECT_EQ(carbon.CodeCommentColour, Rgb(117, 230, 160));
  EXPECT_EQ(carbon.CodeKeywordColour, Rgb(234, 183, 102));
  EXPECT_EQ(carbon.ProfitTextColour, Rgb(66, 169, 127));
  EXPECT_EQ(carbon.CodeBackColour, look.face);

  EXPECT_EQ(MakeThemePalette(11, look).PlotBackColour, look.face);
  EXPECT_EQ(MakeThemePalette(13, look).CodeBackColour, Rgb(239, 246, 253));
  EXPECT_EQ(MakeThemePalette(13, look).PlotBackColour, look.face);
  const ThemeColours darkGray2010 = MakeThemePalette(14, look);
  EXPECT_EQ(darkGray2010.ReportTextColour, Rgb(255, 255, 255));
  EXPECT_EQ(darkGray2010.CodeBackColour, Rgb(217, 217, 217));
  // These five numbers share one set of code colours; the streamed number tells which of them
  // failed.
  for (int dark : {17, 28, 30, 35, 39}) {
    const ThemeColours c = MakeThemePalette(dark, look);
    EXPECT_EQ(c.CodeTextColour, look.text) << dark;
    EXPECT_EQ(c.CodeCommentColour, Rgb(66, 169, 127)) << dark;
    EXPECT_EQ(c.CodeKeywordColour, Rgb(100, 100, 255)) << dark;
    EXPECT_EQ(c.CodeBackColour, look.highlightFace) << dark;
  }
  for (int gray : {26, 33, 37}) EXPECT_EQ(MakeThemePalette(gray, look).CodeBackColour, Rgb(212, 212, 212));
  EXPECT_EQ(MakeThemePalette(29, look).CodeBackColour, Rgb(246, 246, 248));
  EXPECT_EQ(MakeThemePalette(31, look).CodeBackColour, Rgb(247, 249, 254));
}

}  // namespace
