#pragma once
// The editor's ribbon as data: the File menu, the View check boxes, the
// commands its Customize dialog lists (with the Quick Access Toolbar's first
// state) and which commands can be used now. The window builds its ribbon from
// these tables.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/frame/EditorCommandIds.h"
#include "ui/model/RibbonCustomize.h"

struct EditorMenuItem {
  int id = 0;
  std::wstring text;
  bool separatorAfter = false;
};

inline constexpr const wchar_t* kEditorRecentDocumentsCaption = L"Recent Documents";

// The File menu above its "Recent Documents" list, and its two bottom entries.
const std::vector<EditorMenuItem>& EditorFileMenu();
const std::vector<EditorMenuItem>& EditorFileMenuBottom();
// The Main category's View panel: its check boxes.
const std::vector<EditorMenuItem>& EditorViewChecks();

// The editor's commands as its Customize dialog lists them, kept in the editor's settings.
const CommandCatalogue& EditorCommandCatalogue();

// What decides whether a command can be used.
struct EditorCommandView {
  bool modified = false;
  std::int32_t codeTextType = -1;  // the code type the code text was written for
};
bool IsEditorCommandEnabled(int id, const EditorCommandView& view);
