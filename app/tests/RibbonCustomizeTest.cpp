/*
 * Checks the command lists that ribbon customization draws on, and the path of a customization
 * from defaults through edits, saving and reloading. The first test reads the catalogue without
 * changing anything. The second builds on its own earlier steps: it starts from the default
 * customization, edits it, saves it, then overwrites the stored values to see how loading filters
 * them. It works in a scratch folder set through a static location override, which has to be put
 * back at the end.
 */
#include "app/frame/CustomizeCommands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/frame/CommandIds.h"
#include "app/shell/AppOptions.h"
#include "core/SharedGlobals.h"
#include "platform/SettingsStore.h"
#include "testsupport/ScratchFolder.h"

namespace {

bool Holds(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

TEST(RibbonCustomize, TheThreeCommandGroups) {
  EXPECT_EQ(CommandsOf(MainCommandCatalogue(), CommandGroup::kPopular),
            (std::vector<int>{cmd::kNewProject, cmd::kOpenProject, cmd::kSaveProject, cmd::kPrintPreview,
                              cmd::kQuickPrint, cmd::kUndo}));
  const std::vector<int> all = CommandsOf(MainCommandCatalogue(), CommandGroup::kAll);
  const std::vector<int> notInRibbon = CommandsOf(MainCommandCatalogue(), CommandGroup::kNotInRibbon);
  // Commands reached only by keys or the toolbar are not on the ribbon; the ribbon's own are.
  for (int id : {cmd::kPrint, cmd::kQuickPrint, cmd::kUndo, cmd::kClone, cmd::kCut}) {
    EXPECT_TRUE(Holds(notInRibbon, id)) << id;
    EXPECT_TRUE(Holds(all, id)) << id;
  }
  for (int id : {cmd::kBuild, cmd::kNewProject, cmd::kCopyTradeList, cmd::kAbout}) {
    EXPECT_FALSE(Holds(notInRibbon, id)) << id;
    EXPECT_TRUE(Holds(all, id)) << id;
  }
  // Listed by name, each once, and every one has a name.
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](int a, int b) { return CommandName(a) < CommandName(b); }));
  // Equal ids have equal names, so in a list sorted by name a repeated id stands beside its twin
  // and comparing neighbours finds it.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  for (int id : all) EXPECT_FALSE(CommandName(id).empty()) << id;
  EXPECT_EQ(CommandName(cmd::kBuild), L"Build");
  EXPECT_EQ(CommandName(cmd::kPrintPreview), L"Print Preview");
  EXPECT_EQ(CommandName(cmd::kPaneTradeList), L"Trade List");
}

TEST(RibbonCustomize, EditsAreKeptWithTheSettings) {
  ScratchFolder scratch;
  // Set before the store is made, so that the loads and saves below work on the scratch folder.
  platform::SettingsStore::SetLocationOverride(scratch.path());
  platform::SettingsStore settings = MakeProgramSettings();
  RibbonCustomization customization = LoadRibbonCustomization(MainCommandCatalogue(), settings);
  EXPECT_EQ(customization, DefaultRibbonCustomization(MainCommandCatalogue()));
  // The default toolbar holds one command, which is the one removed further down.
  EXPECT_EQ(customization.quickAccess, std::vector<int>{cmd::kSaveProject});

  EXPECT_TRUE(customization.AddQuickAccess(MainCommandCatalogue(), cmd::kBuild));
  EXPECT_FALSE(customization.AddQuickAccess(MainCommandCatalogue(), cmd::kBuild));  // once only
  EXPECT_FALSE(customization.AddQuickAccess(MainCommandCatalogue(), 4242));         // no such command
  EXPECT_TRUE(customization.RemoveQuickAccess(cmd::kSaveProject));
  EXPECT_FALSE(customization.RemoveQuickAccess(cmd::kSaveProject));
  // Hiding 2, hiding 0 and showing 2 again leaves {0}: showing a category takes its index out of
  // the list.
  customization.SetCategoryHidden(2, true);
  customization.SetCategoryHidden(0, true);
  customization.SetCategoryHidden(2, false);
  EXPECT_EQ(customization.hiddenCategories, std::vector<int>{0});
  ASSERT_TRUE(SaveRibbonCustomization(MainCommandCatalogue(), settings, customization));
  EXPECT_EQ(LoadRibbonCustomization(MainCommandCatalogue(), settings), customization);

  // Kept values that make no sense are dropped.
  settings.WriteBinary(kSettingsSection, L"HiddenRibbonTabs", ArchiveIntList({-1, 1, 99}));
  // Loading filters both lists: of -1, 1 and 99 the index 1 remains, and of Build, 4242 and Build
  // again a single Build remains.
  settings.WriteBinary(kSettingsSection, L"QuickAccessToolbar", ArchiveIntList({cmd::kBuild, 4242, cmd::kBuild}));
  const RibbonCustomization read = LoadRibbonCustomization(MainCommandCatalogue(), settings);
  EXPECT_EQ(read.hiddenCategories, std::vector<int>{1});
  EXPECT_EQ(read.quickAccess, std::vector<int>{cmd::kBuild});
  // The override is static and would outlive the scratch folder, so it is emptied for the tests
  // that follow.
  platform::SettingsStore::SetLocationOverride({});
}

}  // namespace
