/*
 * Builds the palette for the program's own drawing in layers: colours from the theme's look, then
 * fixed values, then the overrides of particular themes. The one-argument form finds the look by
 * number, and CurrentThemeColours holds the single palette in use.
 */
#include "app/frame/ThemeColours.h"

ThemeColours MakeThemePalette(int themeNumber, const ThemeLook& look) {
  ThemeColours c;
  c.VisualThemeId = themeNumber;
  c.PaneTextColour = look.windowText;
  c.CodeTextColour = look.windowText;
  c.ReportTextColour = look.text;
  c.PlotBackColour = look.fill;
  c.WindowBackColour = look.face;
  c.CodeBackColour = look.window;
  c.FrameLineColour = look.grid;
  c.ListMark2Colour = Rgb(62, 120, 179);
  c.ListMark3Colour = Rgb(66, 169, 127);
  c.ProfitTextColour = Rgb(0, 128, 0);
  c.LossTextColour = Rgb(204, 76, 51);
  c.ProfitCellColour = Rgb(66, 169, 127);
  c.LossCellColour = Rgb(204, 76, 51);
  c.CodeCommentColour = Rgb(0, 128, 0);
  c.CodeKeywordColour = Rgb(0, 0, 255);

  switch (themeNumber) {
    case 6:
      c.CodeBackColour = Rgb(235, 235, 235);
      break;
    case 9:
      // The chain assigns from the right, so all three take the report text colour, which is still
      // look.text at this point.
      c.PaneTextColour = c.CodeTextColour = c.ListMark2Colour = c.ReportTextColour;
      c.CodeCommentColour = Rgb(117, 230, 160);
      c.CodeKeywordColour = Rgb(234, 183, 102);
      c.ProfitTextColour = Rgb(66, 169, 127);
      // Reads the value set from look.face above; the overrides depend on the base assignments
      // having run first.
      c.CodeBackColour = c.WindowBackColour;
      break;
    case 11:
      c.PlotBackColour = c.WindowBackColour;
      break;
    case 13:
      c.PlotBackColour = c.WindowBackColour;
      c.CodeBackColour = Rgb(239, 246, 253);
      break;
    case 14:
      c.ReportTextColour = Rgb(255, 255, 255);
      c.CodeBackColour = Rgb(217, 217, 217);
      c.PlotBackColour = c.WindowBackColour;
      break;
    case 17:
    case 28:
    case 30:
    case 35:
    case 39:
      // Unlike theme 9, ListMark2Colour keeps its fixed value here.
      c.PaneTextColour = c.CodeTextColour = c.ReportTextColour;
      c.CodeCommentColour = Rgb(66, 169, 127);
      c.CodeKeywordColour = Rgb(100, 100, 255);
      c.ProfitTextColour = Rgb(66, 169, 127);
      c.CodeBackColour = look.highlightFace;
      break;
    case 26:
    case 33:
    case 37:
      c.CodeBackColour = Rgb(212, 212, 212);
      break;
    case 29:
      c.CodeBackColour = Rgb(246, 246, 248);
      break;
    case 31:
      c.CodeBackColour = Rgb(247, 249, 254);
      break;
    default:
      break;
  }
  return c;
}

ThemeColours MakeThemePalette(int themeNumber) {
  const VisualTheme* theme = ThemeByNumber(themeNumber);
  const VisualTheme* fallback = ThemeByNumber(kDefaultThemeNumber);
  // An unknown number borrows the default theme's look, but VisualThemeId and the switch still use
  // the number passed in. The default theme must exist, as its pointer is not tested.
  return MakeThemePalette(themeNumber, (theme != nullptr ? theme : fallback)->look);
}

ThemeColours& CurrentThemeColours() {
  // Made on the first call and returned by reference, so assigning to the result changes the
  // palette for later callers, while copies taken earlier keep the old colours.
  static ThemeColours colours = MakeThemePalette(kDefaultThemeNumber);
  return colours;
}
