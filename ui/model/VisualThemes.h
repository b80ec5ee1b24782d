#pragma once
// The 24 visual themes of the program: the Theme menu command that selects each,
// its name, the theme number the rest of the program knows it by, and the base
// colours the windows are drawn with.

#include <cstdint>
#include <string>
#include <vector>

// 0xRRGGBB.
using Colour = std::uint32_t;
constexpr Colour Rgb(int r, int g, int b) {
  return (static_cast<Colour>(r) << 16) | (static_cast<Colour>(g) << 8) | static_cast<Colour>(b);
}
constexpr int RedOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Colour c) { return static_cast<int>(c & 0xFF); }

// The colours a visual theme gives the windows; the program's own drawing takes
// its palette from them (ThemeColours.h).
struct ThemeLook {
  Colour face;           // window and dialog background
  Colour text;           // text on the face
  Colour window;         // background of lists, edits and panes' content
  Colour windowText;     // text in them
  Colour accent;         // ribbon tab row, selection
  Colour accentText;     // text on the accent
  Colour fill;           // plot areas
  Colour grid;           // frames and grid lines
  Colour highlightFace;  // face of highlighted elements
  bool dark;
};

struct VisualTheme {
  int command;          // the Theme menu command
  std::wstring name;
  int themeNumber;      // VisualThemeId
  ThemeLook look;
};

// In the order of the Theme menu.
const std::vector<VisualTheme>& VisualThemes();

inline constexpr int kDefaultThemeCommand = 596;  // Office 2022 Colorful
inline constexpr int kDefaultThemeNumber = 36;

// The theme of a menu command or theme number, or null.
const VisualTheme* ThemeByCommand(int command);
const VisualTheme* ThemeByNumber(int themeNumber);
