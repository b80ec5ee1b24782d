/*
 * Checks which commands the editor's ribbon offers, how its quick access toolbar is stored and
 * when commands are enabled. The catalogue from EditorCommandCatalogue is the base for the first
 * two: the customize lists are drawn from it, and a toolbar command is accepted only if it is
 * known there. Enabling depends instead on a small view of the document's state.
 */
#include "editor/frame/EditorRibbon.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/document/EditorCommands.h"
#include "platform/SettingsStore.h"
#include "testsupport/ScratchFolder.h"

namespace {

using namespace editor_cmd;

bool Holds(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

TEST(EditorRibbon, TheCustomizeDialogListsTheEditorsCommands) {
  const CommandCatalogue& commands = EditorCommandCatalogue();
  EXPECT_EQ(CommandsOf(commands, CommandGroup::kPopular), (std::vector<int>{kNew, kOpen, kSave}));
  const std::vector<int> all = CommandsOf(commands, CommandGroup::kAll);
  // This list holds commands that the ribbon itself does not show. Editing commands such as Copy
  // appear here and under kAll, while those with a ribbon place appear under kAll alone.
  const std::vector<int> notInRibbon = CommandsOf(commands, CommandGroup::kNotInRibbon);
  for (int id : {kCopy, kCut, kPaste, kUndo, kCopyStrategy}) {
    EXPECT_TRUE(Holds(notInRibbon, id)) << id;
    EXPECT_TRUE(Holds(all, id)) << id;
  }
  for (int id : {kNew, kSaveMT4, kOptions, kExit, kCodeType, kStatusBar, kAbout, kHelp}) {
    EXPECT_FALSE(Holds(notInRibbon, id)) << id;
    EXPECT_TRUE(Holds(all, id)) << id;
  }
  // None of the main program's commands, and none without a name.
  for (int id : {220, 32779, 32790}) EXPECT_FALSE(Holds(all, id)) << id;
  for (int id : all) EXPECT_FALSE(commands.name(id).empty()) << id;
  EXPECT_EQ(commands.name(kSaveNinjaScript), L"Save NinjaScript Strategy to File");
  EXPECT_EQ(commands.name(kOptions), L"Options");
  EXPECT_EQ(commands.name(kOpen), L"Open Strategy");
}

TEST(EditorRibbon, TheToolbarStartsWithSaveAndIsKeptInTheEditorsSettings) {
  ScratchFolder scratch;
  // The location is set before the settings are made, so loading starts from an empty scratch
  // folder and gives the defaults.
  platform::SettingsStore::SetLocationOverride(scratch.path());
  const CommandCatalogue& commands = EditorCommandCatalogue();
  platform::SettingsStore settings = MakeEditorSettings();
  // New and Open are offered for the toolbar but not shown on it.
  RibbonCustomization customization = LoadRibbonCustomization(commands, settings);
  EXPECT_EQ(customization.quickAccess, std::vector<int>{kSave});
  ASSERT_EQ(commands.quickAccessDefaults.size(), 3U);
  EXPECT_FALSE(commands.quickAccessDefaults[0].shown);
  EXPECT_FALSE(commands.quickAccessDefaults[1].shown);

  EXPECT_TRUE(customization.AddQuickAccess(commands, kOpen));
  EXPECT_FALSE(customization.AddQuickAccess(commands, 32779));  // the main program's Build
  customization.SetCategoryHidden(0, true);
  ASSERT_TRUE(SaveRibbonCustomization(commands, settings, customization));
  // Reading through a new settings object shows that the added command and the hidden category
  // were stored, not just kept in memory.
  EXPECT_EQ(LoadRibbonCustomization(commands, MakeEditorSettings()), customization);
  EXPECT_TRUE(settings.HasValue(EditorSettingsSection(), L"QuickAccessToolbar"));
  // The location is shared by the whole program and this test has no fixture to reset it, so it is
  // put back here before the scratch folder goes.
  platform::SettingsStore::SetLocationOverride({});
}

TEST(EditorRibbon, SaveAndTheExportsFollowTheDocument) {
  struct Case {
    EditorCommandView view;
    bool save, ninja, mt4;
  };
  // Each view holds the modified flag and the code type. Save follows the flag alone; the exports
  // follow the type alone, types 4 and 8 for NinjaScript and type 2 for MT4. An unmodified
  // strategy of type 4 can therefore be exported but not saved.
  for (const Case& c : {Case{{false, 0}, false, false, false}, Case{{true, 8}, true, true, false},
                        Case{{false, 4}, false, true, false}, Case{{true, 2}, true, false, true}}) {
    EXPECT_EQ(IsEditorCommandEnabled(kSave, c.view), c.save);
    EXPECT_EQ(IsEditorCommandEnabled(kSaveNinjaScript, c.view), c.ninja);
    EXPECT_EQ(IsEditorCommandEnabled(kSaveMT4, c.view), c.mt4);
    EXPECT_TRUE(IsEditorCommandEnabled(kOptions, c.view));
  }
}

}  // namespace
