/*
 * Pins the static tables that describe the ribbon: the application menu, the categories with their
 * panels and elements, the galleries, prompts, accelerators and themes. The tests flatten a table
 * into a plain list of texts or ids and compare it whole, so an added, missing or moved entry
 * fails as surely as a changed one. Ids are written as numbers in the long lists, which ties the
 * tables to fixed command values. The tests share no changing state and can run in any order.
 */
#include "app/frame/RibbonLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/frame/CommandIds.h"

namespace {

std::vector<std::wstring> TextsOf(const std::vector<RibbonMenuItem>& items) {
  std::vector<std::wstring> texts;
  for (const RibbonMenuItem& item : items) texts.push_back(item.text);
  return texts;
}

// The access is bounds-checked, so a category that is not there throws and fails the test instead
// of reading past the end.
const RibbonCategory& Category(int index) { return ribbon::Categories().at(index); }

TEST(RibbonLayout, ApplicationMenuInOrderThenOptionsAndExit) {
  EXPECT_EQ(ribbon::kApplicationButtonText, L"File");
  EXPECT_EQ(TextsOf(ribbon::ApplicationMenu()),
            (std::vector<std::wstring>{L"&New Project", L"&Open Project...", L"&Close Project", L"&Save Project",
                                       L"Save Project &As...", L"&Save Deep Neural Networks...", L"&Edit Strategy...",
                                       L"&Import Strategies...", L"&Export Strategies...",
                                       L"Save Nin&jaScript Strategy to File...", L"Save &MT4 Strategy to File...",
                                       L"Save to PNR &File...", L"Proper&ties..."}));
  // Ids are collected in menu order, so the comparison covers both which items are followed by a
  // separator and where they stand.
  std::vector<int> separatedAfter;
  for (const RibbonMenuItem& item : ribbon::ApplicationMenu())
    if (item.separatorAfter) separatedAfter.push_back(item.id);
  EXPECT_EQ(separatedAfter, (std::vector<int>{57604, 610, 32903, 32827}));
  EXPECT_EQ(TextsOf(ribbon::ApplicationMenuBottom()), (std::vector<std::wstring>{L"Options...", L"E&xit"}));
  // The text check above does not show what the item does; this ties the second entry to the exit
  // command.
  EXPECT_EQ(ribbon::ApplicationMenuBottom()[1].id, cmd::kExit);
}

TEST(RibbonLayout, FiveCategoriesWithTheirPanelsAndKeyTips) {
  std::vector<std::wstring> names;
  for (const RibbonCategory& category : ribbon::Categories()) names.push_back(category.name);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"&Build", L"&Evaluation", L"&Position Sizing", L"&View", L"&Clipboard"}));

  // Key tips are unique within a category but may repeat between categories: "ze" is used in the
  // first and the second. Letter case counts in the comparison, as "zL", "zV" and "zE" show.
  const std::vector<std::vector<std::wstring>> keyTips = {{L"zb", L"zs", L"zc", L"zo", L"zm", L"ze", L"zp"},
                                                          {L"ze", L"zs", L"zc", L"zt"},
                                                          {L"zm", L"zL", L"zV", L"zE", L"zr"},
                                                          {L"zw", L"zs", L"zi"},
                                                          {L"zc"}};
  // Runs over the expected rows, not the ribbon's own categories; a surplus category is caught by
  // the comparison of names above.
  for (std::size_t c = 0; c < keyTips.size(); ++c) {
    std::vector<std::wstring> tips;
    for (const RibbonPanel& panel : Category(static_cast<int>(c)).panels) tips.push_back(panel.keyTip);
    EXPECT_EQ(tips, keyTips[c]) << "category " << c;
  }
}

TEST(RibbonLayout, BuildPanelsHoldTheirElementsInOrder) {
  std::vector<std::wstring> captions;
  for (const RibbonPanel& panel : Category(0).panels) captions.push_back(panel.caption);
  EXPECT_EQ(captions, (std::vector<std::wstring>{L"Build Strategies", L"Build Settings", L"Strategy Components",
                                                 L"Strategy Options", L"Market Sides", L"Quenlor Editor",
                                                 L"Market Prediction"}));
  // One panel by its index in the first category, with the ids of its elements from first to last.
  struct Expect {
    int panel;
    std::vector<int> ids;
  };
  const std::vector<Expect> expected = {{0, {501, 543, 32779, 502, 503}}, {1, {530, 507, 531, 594}},
                                        {2, {505, 506}},                  {3, {508, 518, 509}},
                                        {4, {1073, 1074, 1075}},          {5, {585}},
                                        {6, {600, 601, 602, 603, 605, 606, 608}}};
  for (const Expect& e : expected) {
    std::vector<int> ids;
    for (const RibbonElement& element : Category(0).panels[e.panel].elements) ids.push_back(element.id);
    EXPECT_EQ(ids, e.ids) << "panel " << e.panel;
  }
  const RibbonElement* build = ribbon::FindElement(cmd::kBuild);
  // A failed lookup gives a null pointer, so the test has to stop here before the element is read.
  ASSERT_NE(build, nullptr);
  EXPECT_EQ(build->largeImage, -1);  // shown small
  EXPECT_EQ(ribbon::FindElement(cmd::kGPSettings)->popupDialog, 402);
  EXPECT_EQ(ribbon::FindElement(cmd::kLongShort)->kind, RibbonElementKind::Radio);
}

TEST(RibbonLayout, CodeTypeGalleryOfSixWithItsTooltips) {
  const RibbonElement* gallery = ribbon::FindElement(cmd::kCodeType);
  ASSERT_NE(gallery, nullptr);
  EXPECT_EQ(gallery->kind, RibbonElementKind::Gallery);
  std::vector<std::wstring> tips;
  for (const GalleryItem& item : ribbon::CodeTypeGallery()) tips.push_back(item.tooltip);
  EXPECT_EQ(tips, (std::vector<std::wstring>{L"EasyLanguage code for current versions of TradeStation",
                                             L"EasyLanguage code for MultiCharts64",
                                             L"NinjaScript code for NinjaTrader 8", L"NinjaScript code for NinjaTrader 7",
                                             L"MQL4 code for MetaTrader 4", L"AFL code for AmiBroker"}));
  // The results fit a base count multiplied by the display scale with the fraction dropped: 6 *
  // 1.25 = 7.5 gives 7, and 2 * 1.5 gives 3.
  EXPECT_EQ(ribbon::GalleryIconsPerRow(cmd::kCodeType, 1.0), 6);
  EXPECT_EQ(ribbon::GalleryIconsPerRow(cmd::kCodeType, 1.25), 7);
  EXPECT_EQ(ribbon::GalleryIconsPerRow(cmd::kInputMode, 1.0), 2);
  EXPECT_EQ(ribbon::GalleryIconsPerRow(cmd::kInputMode, 1.5), 3);
}

TEST(RibbonLayout, EveryCommandElementIsUniqueAndButtonsHaveTheirPrompt) {
  // Shared by the three nested loops, so an id used again in another panel or category is found as
  // well.
  std::set<int> seen;
  for (const RibbonCategory& category : ribbon::Categories())
    for (const RibbonPanel& panel : category.panels)
      for (const RibbonElement& e : panel.elements) {
        // Id 0 stands for an element without a command. Several may exist, so they must be left
        // out of the uniqueness check.
        if (e.id == 0) continue;
        EXPECT_TRUE(seen.insert(e.id).second) << "twice: " << e.id;
        // The title is required of buttons alone; other kinds of element may lack one without
        // failing here.
        if (e.kind == RibbonElementKind::Button) {
          EXPECT_FALSE(ribbon::PromptOf(e.id).title.empty()) << e.id;
        }
      }
  const ribbon::CommandPrompt build = ribbon::PromptOf(cmd::kBuild);
  EXPECT_EQ(build.description, L"Start the strategy building process.");
  EXPECT_EQ(build.title, L"Build");
  // An unknown id yields an empty prompt, so callers can ask for any id without checking it first.
  EXPECT_TRUE(ribbon::PromptOf(424242).description.empty());
}

TEST(RibbonLayout, AcceleratorsReachTheirCommands) {
  std::vector<std::pair<std::wstring, int>> keys;
  // Each entry becomes readable text: Ctrl before Shift, then the character key, or F and a number
  // when the character is 0. Shift with function key 1 gives "Shift+F1".
  for (const Accelerator& a : ribbon::Accelerators()) {
    std::wstring name = std::wstring(a.ctrl ? L"Ctrl+" : L"") + (a.shift ? L"Shift+" : L"");
    name += a.key != 0 ? std::wstring(1, a.key) : L"F" + std::to_wstring(a.functionKey);
    keys.emplace_back(name, a.command);
  }
  // The order of the table is part of the comparison, so a new accelerator has to be entered here
  // at the same position.
  const std::vector<std::pair<std::wstring, int>> expected = {
      {L"Ctrl+N", 57600}, {L"Ctrl+O", 57601}, {L"Ctrl+S", 57603}, {L"Ctrl+P", 57607}, {L"Ctrl+T", 584},
      {L"Ctrl+I", 32902}, {L"Ctrl+E", 32903}, {L"Ctrl+J", 32833}, {L"Ctrl+M", 32808}, {L"Ctrl+A", 32827},
      {L"Ctrl+D", 593},   {L"Ctrl+L", 32786}, {L"Ctrl+C", 57634}, {L"Ctrl+X", 57635}, {L"Ctrl+V", 57637},
      {L"Ctrl+Z", 57643}, {L"F1", 57670},     {L"Shift+F1", 57669}, {L"F5", 32775}, {L"F6", 32778},
      {L"F7", 32779},     {L"F10", 32793}};
  EXPECT_EQ(keys, expected);
}

TEST(RibbonLayout, KeyTipBecomesTheMnemonicOfItsText) {
  EXPECT_EQ(ribbon::TextWithMnemonic(L"Strategy Varkel", L"S"), L"&Strategy Varkel");
  // The search ignores case, and the text keeps its own spelling: the tip "Y" finds the small y
  // and puts the ampersand before it.
  EXPECT_EQ(ribbon::TextWithMnemonic(L"Build Symbols", L"Y"), L"Build S&ymbols");
  EXPECT_EQ(ribbon::TextWithMnemonic(L"Long Only", L"1"), L"Long Only");  // no such letter: unchanged
  EXPECT_EQ(ribbon::TextWithMnemonic(L"&Exit", L"x"), L"&Exit");          // a text's own mnemonic stays
}

TEST(RibbonLayout, ThemeMenuHoldsTheTwentyFourThemesInGroups) {
  // Stops the test on a wrong size, since the lines below read the first entry and index 21.
  ASSERT_EQ(ribbon::ThemeMenu().size(), 24u);
  EXPECT_EQ(ribbon::ThemeMenu().front().text, L"Office 2007 Gray");
  // Here the suite name is in the group and the text is just "Colorful", while the first entry
  // carries its full name in the text.
  EXPECT_EQ(ribbon::ThemeMenu()[21].group, L"Office 2022");
  EXPECT_EQ(ribbon::ThemeMenu()[21].text, L"Colorful");
  EXPECT_EQ(ribbon::ThemeMenu()[21].command, 596);
}

}  // namespace
