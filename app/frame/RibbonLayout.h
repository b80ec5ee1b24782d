#pragma once
// The contents of the main window's ribbon, as data: the application menu, the
// tab-row buttons, the five categories with their panels and elements, the
// galleries' items and the Theme menu. The window builds its ribbon from these
// tables and nothing else, so what the ribbon shows is checked here without Qt.

#include <string>
#include <string_view>
#include <vector>

enum class RibbonElementKind { Button, CheckBox, Radio, Label, Edit, Gallery, Separator };

struct RibbonElement {
  RibbonElementKind kind = RibbonElementKind::Button;
  int id = 0;                 // command id; 0 for labels and separators
  std::wstring text;          // shown text; for edit boxes the name in lists
  std::wstring keyTip;
  int smallImage = -1;
  int largeImage = -1;        // -1: shown small
  int width = 0;              // edit boxes, in pixels at 96 dpi
  int group = 0;              // elements with the same non-zero group share one row
  int popupDialog = 0;        // non-zero: the button drops down this settings dialog
  std::wstring tooltip;       // labels' and check boxes' own tooltip
};

struct RibbonPanel {
  std::wstring caption;
  std::wstring keyTip;
  std::vector<RibbonElement> elements;
};

struct RibbonCategory {
  std::wstring name;  // with its "&" mnemonic
  std::vector<RibbonPanel> panels;
};

struct RibbonMenuItem {
  int id = 0;
  std::wstring text;
  int image = -1;
  bool separatorAfter = false;
};

struct GalleryItem {
  std::wstring label;    // drawn on the item in place of a picture
  std::wstring tooltip;  // "Title\nDescription" or a plain description
};

struct ThemeMenuEntry {
  std::wstring group;  // empty: a top-level entry
  std::wstring text;
  int command = 0;
};

struct Accelerator {
  bool ctrl = false;
  bool shift = false;
  wchar_t key = 0;      // a letter, or 0 for a function key
  int functionKey = 0;  // 1..12 when key is 0
  int command = 0;
};

namespace ribbon {

inline constexpr std::wstring_view kApplicationButtonText = L"File";
inline constexpr std::wstring_view kApplicationButtonKeyTip = L"F";
inline constexpr std::wstring_view kRecentDocumentsCaption = L"Recent Documents";
inline constexpr int kRecentDocumentsCount = 15;

const std::vector<RibbonMenuItem>& ApplicationMenu();  // the items above Options and Exit
const std::vector<RibbonMenuItem>& ApplicationMenuBottom();  // "Options..." and "E&xit"
const std::vector<RibbonCategory>& Categories();
const std::vector<GalleryItem>& CodeTypeGallery();
const std::vector<GalleryItem>& InputModeGallery();
const std::vector<ThemeMenuEntry>& ThemeMenu();
// The Quick Access Toolbar's commands and whether each is shown at first.
struct QuickAccessCommand {
  int id;
  bool shown;
};
const std::vector<QuickAccessCommand>& QuickAccessDefaults();
const std::vector<Accelerator>& Accelerators();

// Galleries hold this many icons per row: more when the images are scaled.
int GalleryIconsPerRow(int commandId, double imageScale);

// The string-table entry of a command: description (status-bar prompt and tooltip
// text) and tooltip title; both empty for a command without one.
struct CommandPrompt {
  std::wstring description;
  std::wstring title;
};
CommandPrompt PromptOf(int commandId);

// The element with this command id anywhere on the ribbon, or null.
const RibbonElement* FindElement(int commandId);

// The element's text with "&" before its key tip's letter, so that Alt and the
// letter reach it; the text itself when the letter is not in it.
std::wstring TextWithMnemonic(std::wstring_view text, std::wstring_view keyTip);

}  // namespace ribbon
