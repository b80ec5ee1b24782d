#pragma once
// The colours that the program's own drawing (grids, charts, reports, the code
// and Messages panes) takes from the current visual theme.

#include "ui/model/VisualThemes.h"

struct ThemeColours {
  int VisualThemeId = kDefaultThemeNumber;
  Colour PaneTextColour = 0;
  Colour CodeTextColour = 0;
  Colour ReportTextColour = 0;
  Colour PlotBackColour = 0;
  Colour WindowBackColour = 0;
  Colour CodeBackColour = 0;
  Colour FrameLineColour = 0;
  Colour ListMark2Colour = 0;
  Colour ListMark3Colour = 0;
  Colour ProfitTextColour = 0;
  Colour LossTextColour = 0;
  Colour ProfitCellColour = 0;
  Colour LossCellColour = 0;
  Colour CodeCommentColour = 0;
  Colour CodeKeywordColour = 0;
};

// The palette of a theme: the look's colours, then the fixed values and the
// overrides of particular themes. An unknown theme number keeps the defaults
// over the given look.
ThemeColours MakeThemePalette(int themeNumber, const ThemeLook& look);
ThemeColours MakeThemePalette(int themeNumber);

// The palette in use; the application replaces it when the theme changes.
ThemeColours& CurrentThemeColours();
