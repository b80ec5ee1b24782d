/*
 * Holds the table of visual themes and finds a row by menu command or by theme number. Light and
 * Dark build a look from two or three colours and fill in the rest with fixed ones, so a change in
 * either helper alters every theme that uses it. The table is built once, on first use, and handed
 * out by reference. Both lookups return pointers into it, which stay valid while the program runs
 * and must not be deleted.
 */
#include "ui/model/VisualThemes.h"

namespace {

// Light themes: a pale face, white content, the theme's accent on the tab row.
ThemeLook Light(Colour face, Colour accent, Colour accentText = Rgb(255, 255, 255)) {
  // Values go by position in ThemeLook, so a new or moved field there means changing this list,
  // Dark's and the one look written out in the table.
  return {face, Rgb(38, 38, 38), Rgb(255, 255, 255), Rgb(0, 0, 0), accent, accentText,
          Rgb(250, 250, 250), Rgb(171, 171, 171), Rgb(214, 214, 214), false};
}

// Dark themes: light text on a dark face and darker content.
ThemeLook Dark(Colour face, Colour window, Colour accent) {
  // The content colour serves a second time as the fill of plot areas.
  return {face, Rgb(241, 241, 241), window, Rgb(230, 230, 230), accent, Rgb(255, 255, 255),
          window, Rgb(110, 110, 110), Rgb(80, 80, 80), true};
}

}  // namespace

const std::vector<VisualTheme>& VisualThemes() {
  // The two numbers of a row follow different sequences: command 596 is theme 36 and 597 is 37,
  // but 595 is 38. Visual Studio 2010 is written out in full, as its white text on a dark face
  // beside white content comes from neither helper.
  static const std::vector<VisualTheme> themes = {
      {32858, L"Office 2007 Gray", 6, Light(Rgb(222, 222, 222), Rgb(118, 118, 118))},
      {32845, L"Office 2010 Blue", 13, Light(Rgb(207, 221, 238), Rgb(43, 87, 154))},
      {32847, L"Office 2010 Silver", 15, Light(Rgb(233, 237, 241), Rgb(110, 122, 140))},
      {32849, L"Office 2010 Dark Gray", 14, Light(Rgb(160, 160, 160), Rgb(74, 74, 74))},
      {32856, L"Visual Studio 2010 (Dark Blue)", 11,
       {Rgb(41, 57, 85), Rgb(255, 255, 255), Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(255, 232, 166), Rgb(0, 0, 0),
        Rgb(255, 255, 255), Rgb(142, 155, 188), Rgb(188, 199, 216), false}},
      {32857, L"Gray/Blue (Carbon)", 9, Dark(Rgb(60, 63, 68), Rgb(42, 45, 50), Rgb(0, 122, 204))},
      {32844, L"Visual Studio 2012 Black", 17, Dark(Rgb(45, 45, 48), Rgb(30, 30, 30), Rgb(0, 122, 204))},
      {32842, L"Office 2013 White", 19, Light(Rgb(255, 255, 255), Rgb(43, 87, 154))},
      {32843, L"Office 2013 Light Gray", 21, Light(Rgb(243, 243, 243), Rgb(43, 87, 154))},
      {574, L"Office 2016 White", 27, Light(Rgb(255, 255, 255), Rgb(43, 87, 154))},
      {575, L"Office 2016 Colorful", 25, Light(Rgb(230, 230, 230), Rgb(43, 87, 154))},
      {576, L"Office 2016 Dark Gray", 26, Light(Rgb(184, 184, 184), Rgb(68, 68, 68))},
      {577, L"Office 2016 Black", 28, Dark(Rgb(54, 54, 54), Rgb(38, 38, 38), Rgb(43, 87, 154))},
      {580, L"Office 2019 White", 34, Light(Rgb(255, 255, 255), Rgb(24, 90, 189))},
      {581, L"Office 2019 Colorful", 32, Light(Rgb(243, 243, 243), Rgb(24, 90, 189))},
      {582, L"Office 2019 Dark Gray", 33, Light(Rgb(190, 190, 190), Rgb(68, 68, 68))},
      {583, L"Office 2019 Black", 35, Dark(Rgb(50, 50, 50), Rgb(36, 36, 36), Rgb(24, 90, 189))},
      {590, L"Visual Studio 2019 Light", 29, Light(Rgb(238, 238, 242), Rgb(0, 122, 204))},
      {591, L"Visual Studio 2019 Dark", 30, Dark(Rgb(45, 45, 48), Rgb(30, 30, 30), Rgb(0, 122, 204))},
      {592, L"Visual Studio 2019 Blue", 31, Light(Rgb(214, 219, 233), Rgb(64, 86, 141))},
      {595, L"Office 2022 White", 38, Light(Rgb(255, 255, 255), Rgb(16, 110, 190))},
      {596, L"Office 2022 Colorful", 36, Light(Rgb(243, 242, 241), Rgb(16, 110, 190))},
      {597, L"Office 2022 Dark Gray", 37, Light(Rgb(200, 198, 196), Rgb(72, 70, 68))},
      {598, L"Office 2022 Black", 39, Dark(Rgb(41, 40, 39), Rgb(31, 31, 31), Rgb(16, 110, 190))},
  };
  return themes;
}

const VisualTheme* ThemeByCommand(int command) {
  for (const VisualTheme& theme : VisualThemes())
    if (theme.command == command) return &theme;
  // Callers must be ready for null: 0, for one, is no theme's command.
  return nullptr;
}

const VisualTheme* ThemeByNumber(int themeNumber) {
  for (const VisualTheme& theme : VisualThemes())
    if (theme.themeNumber == themeNumber) return &theme;
  return nullptr;
}
