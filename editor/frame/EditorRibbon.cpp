/*
 * Holds the editor's commands as static tables, each built on first use and returned by reference.
 * The command catalogue is assembled from the menu and View tables, so an entry added to one of
 * those reaches the catalogue without another change. Names come from the same tables, through a
 * lookup the catalogue carries as a function. Whether a command can be used is decided apart from
 * all this, from the state the caller passes in.
 */
#include "editor/frame/EditorRibbon.h"

#include <map>

#include "editor/document/EditorCommands.h"

using namespace editor_cmd;

const std::vector<EditorMenuItem>& EditorFileMenu() {
  static const std::vector<EditorMenuItem> items = {
      {kNew, L"&New Strategy"},
      {kOpen, L"&Open Strategy..."},
      {kSave, L"&Save Strategy"},
      {kSaveAs, L"Save Strategy &As...", true},
      {kSaveNinjaScript, L"Save Nin&jaScript Strategy to File"},
      {kSaveMT4, L"Save &MT4 Strategy to File", true},
  };
  return items;
}

const std::vector<EditorMenuItem>& EditorFileMenuBottom() {
  static const std::vector<EditorMenuItem> items = {{kOptions, L"Opt&ions"}, {kExit, L"E&xit"}};
  return items;
}

const std::vector<EditorMenuItem>& EditorViewChecks() {
  static const std::vector<EditorMenuItem> items = {
      {kStrategyCodePane, L"Strategy Code"}, {kMessagesPane, L"Messages"}, {kStatusBar, L"Status Bar"}};
  return items;
}

namespace {

// Commands that no menu entry names.
const std::map<int, std::wstring>& OtherNames() {
  static const std::map<int, std::wstring> names = {
      {kCodeType, L"Code Type"}, {kAbout, L"About QuenlorEditor"}, {kHelp, L"Help"},
      {kCopyStrategy, L"Copy Strategy"}, {kCopy, L"Copy"}, {kCut, L"Cut"}, {kPaste, L"Paste"}, {kUndo, L"Undo"}};
  return names;
}

std::wstring EditorCommandName(int id) {
  // This table is asked first, so an id entered both here and in a menu would take its name from
  // here. An id in neither gets an empty name.
  if (const auto found = OtherNames().find(id); found != OtherNames().end()) return found->second;
  for (const auto* items : {&EditorFileMenu(), &EditorFileMenuBottom(), &EditorViewChecks()})
    for (const EditorMenuItem& item : *items)
      if (item.id == id) return WithoutKeyMarks(item.text);
  return {};
}

}  // namespace

const CommandCatalogue& EditorCommandCatalogue() {
  static const CommandCatalogue commands = [] {
    CommandCatalogue c;
    c.popular = {kNew, kOpen, kSave};
    for (const auto* items : {&EditorFileMenu(), &EditorFileMenuBottom(), &EditorViewChecks()})
      for (const EditorMenuItem& item : *items) c.onRibbon.push_back(item.id);
    // These three stand in none of the tables above, so they are added by hand and get their names
    // from OtherNames.
    c.onRibbon.insert(c.onRibbon.end(), {kCodeType, kAbout, kHelp});
    // The keyboard's edit commands and the code pane's Copy Strategy.
    c.elsewhere = {kCopy, kCut, kPaste, kUndo, kCopyStrategy};
    c.quickAccessDefaults = {{kNew, false}, {kOpen, false}, {kSave, true}};
    c.categoryCount = 1;
    c.settingsSection = EditorSettingsSection();
    c.name = EditorCommandName;
    c.tip = EditorCommandName;
    return c;
  }();
  return commands;
}

bool IsEditorCommandEnabled(int id, const EditorCommandView& view) {
  // 4 and 8 are the NinjaScript types and 2 the MQL4 type. With the default of -1 both of those
  // saves are off, while an id without a case here stays enabled.
  switch (id) {
    case kSave: return view.modified;
    case kSaveNinjaScript: return view.codeTextType == 4 || view.codeTextType == 8;
    case kSaveMT4: return view.codeTextType == 2;
    default: return true;
  }
}
