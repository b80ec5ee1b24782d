/*
 * Works out which commands the Customize dialog can offer and what each is called, and keeps the
 * user's toolbar and hidden tabs in the settings store. Command ids are gathered from the tables
 * in the ribbon namespace, and CommandName acts as the gate: an id without a name is neither
 * listed nor accepted on the toolbar. Loading passes stored values through AddQuickAccess and
 * SetCategoryHidden, so stored data obeys the same rules as a change made through them.
 */
#include "app/frame/RibbonCustomize.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/frame/CommandIds.h"
#include "app/frame/RibbonLayout.h"
#include "app/shell/AppOptions.h"
#include "core/SharedGlobals.h"
#include "platform/SettingsStore.h"

namespace {

// These two names are the storage keys; renaming one makes customizations already saved under it
// unreachable.
constexpr const wchar_t* kQuickAccessValue = L"QuickAccessToolbar";
constexpr const wchar_t* kHiddenCategoriesValue = L"HiddenRibbonTabs";

// Framework commands that the string table of the program does not name.
const std::map<int, std::wstring>& FrameworkNames() {
  static const std::map<int, std::wstring> names = {
      {cmd::kPrint, L"Print"},     {cmd::kQuickPrint, L"Quick Print"},   {cmd::kPrintPreview, L"Print Preview"},
      {cmd::kUndo, L"Undo"},       {cmd::kCut, L"Cut"},                  {cmd::kCopy, L"Copy"},
      {cmd::kPaste, L"Paste"},     {cmd::kHelp, L"Help"},                {cmd::kContextHelp, L"Context Help"},
      {cmd::kAbout, L"About Varkel"}, {cmd::kClone, L"Clone"}};
  return names;
}

std::wstring WithoutKeyTips(std::wstring text) {
  // Every ampersand goes, then trailing dots and spaces: "Save Project &As..." becomes "Save
  // Project As".
  std::erase(text, L'&');
  std::replace(text.begin(), text.end(), L'\n', L' ');
  while (!text.empty() && (text.back() == L'.' || text.back() == L' ')) text.pop_back();
  return text;
}

std::set<int> RibbonCommandIds() {
  std::set<int> ids;
  for (const RibbonCategory& category : ribbon::Categories())
    for (const RibbonPanel& panel : category.panels)
      for (const RibbonElement& element : panel.elements)
        if (element.id != 0 && element.kind != RibbonElementKind::Label) ids.insert(element.id);
  for (const RibbonMenuItem& item : ribbon::ApplicationMenu()) ids.insert(item.id);
  for (const RibbonMenuItem& item : ribbon::ApplicationMenuBottom()) ids.insert(item.id);
  // Neither command is in the tables walked above nor among the shortcuts or popular commands, so
  // without these two lines All Commands would lack them.
  ids.insert(cmd::kAbout);
  ids.insert(cmd::kHelpFinder);
  return ids;
}

std::vector<int> ByName(const std::set<int>& ids) {
  std::vector<int> sorted(ids.begin(), ids.end());
  // Names are not unique, for instance two commands are titled "Build"; the stable sort leaves
  // such pairs in the ascending id order of the set.
  std::stable_sort(sorted.begin(), sorted.end(), [](int a, int b) { return CommandName(a) < CommandName(b); });
  return sorted;
}

bool Known(int id) { return !CommandName(id).empty(); }

}  // namespace

std::wstring CommandName(int id) {
  const ribbon::CommandPrompt prompt = ribbon::PromptOf(id);
  // The sources are tried from most to least specific. Print has no prompt title and gets its
  // framework name; Long Only has neither and falls through to its element text.
  if (!prompt.title.empty()) return prompt.title;
  if (const auto found = FrameworkNames().find(id); found != FrameworkNames().end()) return found->second;
  if (const RibbonElement* element = ribbon::FindElement(id); element != nullptr && !element->text.empty())
    return WithoutKeyTips(element->text);
  for (const auto* items : {&ribbon::ApplicationMenu(), &ribbon::ApplicationMenuBottom()})
    for (const RibbonMenuItem& item : *items)
      if (item.id == id) return WithoutKeyTips(item.text);
  return {};
}

std::vector<int> CommandsOf(CommandGroup group) {
  if (group == CommandGroup::kPopular)
    return {cmd::kNewProject, cmd::kOpenProject, cmd::kSaveProject, cmd::kPrintPreview, cmd::kQuickPrint, cmd::kUndo};
  const std::set<int> onRibbon = RibbonCommandIds();
  std::set<int> all = onRibbon;
  for (const Accelerator& accelerator : ribbon::Accelerators()) all.insert(accelerator.command);
  // This inner call returns at the top of the function, so it recurses once only. It brings in
  // Quick Print, which neither the ribbon nor the shortcuts supply.
  for (int id : CommandsOf(CommandGroup::kPopular)) all.insert(id);
  std::erase_if(all, [](int id) { return !Known(id); });
  if (group == CommandGroup::kAll) return ByName(all);
  std::set<int> notOnRibbon;
  for (int id : all)
    if (!onRibbon.contains(id)) notOnRibbon.insert(id);
  return ByName(notOnRibbon);
}

bool RibbonCustomization::AddQuickAccess(int id) {
  if (!Known(id) || std::find(quickAccess.begin(), quickAccess.end(), id) != quickAccess.end()) return false;
  quickAccess.push_back(id);
  return true;
}

bool RibbonCustomization::RemoveQuickAccess(int id) { return std::erase(quickAccess, id) > 0; }

bool RibbonCustomization::IsCategoryHidden(int index) const {
  return std::find(hiddenCategories.begin(), hiddenCategories.end(), index) != hiddenCategories.end();
}

void RibbonCustomization::SetCategoryHidden(int index, bool hidden) {
  // Erasing first keeps an index from being listed twice when a hidden tab is hidden again.
  std::erase(hiddenCategories, index);
  if (hidden) {
    hiddenCategories.push_back(index);
    // Sorted order makes the defaulted comparison independent of the order of hiding: 3 then 1
    // gives {1, 3}, as does 1 then 3.
    std::sort(hiddenCategories.begin(), hiddenCategories.end());
  }
}

RibbonCustomization DefaultRibbonCustomization() {
  RibbonCustomization customization;
  for (const ribbon::QuickAccessCommand& quick : ribbon::QuickAccessDefaults())
    if (quick.shown) customization.quickAccess.push_back(quick.id);
  return customization;
}

RibbonCustomization LoadRibbonCustomization(const platform::SettingsStore& settings) {
  RibbonCustomization customization = DefaultRibbonCustomization();
  if (settings.HasValue(kSettingsSection, kQuickAccessValue)) {
    // A stored toolbar replaces the defaults instead of extending them, so a default command the
    // user removed stays removed.
    customization.quickAccess.clear();
    for (int id : ReadIntList(settings.GetBinary(kSettingsSection, kQuickAccessValue))) customization.AddQuickAccess(id);
  }
  const int categories = static_cast<int>(ribbon::Categories().size());
  // Indexes outside the current tabs are dropped; with five categories, 0 to 4 pass.
  for (int index : ReadIntList(settings.GetBinary(kSettingsSection, kHiddenCategoriesValue)))
    if (index >= 0 && index < categories) customization.SetCategoryHidden(index, true);
  return customization;
}

bool SaveRibbonCustomization(platform::SettingsStore& settings, const RibbonCustomization& customization) {
  const std::vector<std::int32_t> quick(customization.quickAccess.begin(), customization.quickAccess.end());
  const std::vector<std::int32_t> hidden(customization.hiddenCategories.begin(), customization.hiddenCategories.end());
  bool ok = settings.WriteBinary(kSettingsSection, kQuickAccessValue, ArchiveIntList(quick));
  // The non-short-circuiting &= still writes the hidden tabs when the toolbar could not be
  // written.
  ok &= settings.WriteBinary(kSettingsSection, kHiddenCategoriesValue, ArchiveIntList(hidden));
  return ok;
}
