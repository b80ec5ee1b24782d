#pragma once
// The editor's twenty looks: the Theme menu command of each, its menu group and
// text, and the visual theme it selects.

#include <string>
#include <vector>

struct EditorLook {
  int command;
  std::wstring group;     // the submenu, empty for a look of its own
  std::wstring menuText;
  std::wstring themeName;  // the visual theme's full name
};

// In the order of the Theme menu.
const std::vector<EditorLook>& EditorLooks();

inline constexpr int kDefaultEditorLook = 32842;  // Office 2019 Colorful

// The look of a command, or null.
const EditorLook* EditorLookByCommand(int command);
