/*
 * Sorts a program's commands into the groups a dialog offers, and edits, loads and saves the
 * user's toolbar commands and hidden tabs. A command counts as known when the catalogue gives it a
 * non-empty name; the sorted groups and AddQuickAccess both rest on that test. Loading starts from
 * the defaults, then passes stored ids through AddQuickAccess and stored tab indexes through a
 * range check, so entries that no longer fit the catalogue drop out. Saving writes both as
 * archived integer lists.
 */
#include "ui/model/RibbonCustomize.h"

#include <algorithm>
#include <set>

#include "platform/SettingsStore.h"
#include "ui/model/SettingsLists.h"

namespace {

constexpr const wchar_t* kQuickAccessValue = L"QuickAccessToolbar";
constexpr const wchar_t* kHiddenCategoriesValue = L"HiddenRibbonTabs";

// A catalogue without a name function gives empty names, so none of its commands is known.
std::wstring NameOf(const CommandCatalogue& commands, int id) { return commands.name ? commands.name(id) : L""; }

bool Known(const CommandCatalogue& commands, int id) { return !NameOf(commands, id).empty(); }

std::vector<int> ByName(const CommandCatalogue& commands, const std::set<int>& ids) {
  // The set yields ascending ids, and the stable sort keeps that order among equal names.
  std::vector<int> sorted(ids.begin(), ids.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](int a, int b) { return NameOf(commands, a) < NameOf(commands, b); });
  return sorted;
}

}  // namespace

std::wstring WithoutKeyMarks(std::wstring text) {
  std::erase(text, L'&');
  // Line breaks become spaces before the end is trimmed, so one at the end goes too: "Save
  // &As...\n" becomes "Save As".
  std::replace(text.begin(), text.end(), L'\n', L' ');
  while (!text.empty() && (text.back() == L'.' || text.back() == L' ')) text.pop_back();
  return text;
}

std::vector<int> CommandsOf(const CommandCatalogue& commands, CommandGroup group) {
  if (group == CommandGroup::kPopular) return commands.popular;
  const std::set<int> onRibbon(commands.onRibbon.begin(), commands.onRibbon.end());
  // Popular ids join in below, so a popular command that is off the ribbon is also listed among
  // those not in the ribbon.
  std::set<int> all = onRibbon;
  all.insert(commands.elsewhere.begin(), commands.elsewhere.end());
  all.insert(commands.popular.begin(), commands.popular.end());
  std::erase_if(all, [&](int id) { return !Known(commands, id); });
  if (group == CommandGroup::kAll) return ByName(commands, all);
  std::set<int> notOnRibbon;
  for (int id : all)
    if (!onRibbon.contains(id)) notOnRibbon.insert(id);
  return ByName(commands, notOnRibbon);
}

bool RibbonCustomization::AddQuickAccess(const CommandCatalogue& commands, int id) {
  if (!Known(commands, id) || HasQuickAccess(id)) return false;
  quickAccess.push_back(id);
  return true;
}

bool RibbonCustomization::RemoveQuickAccess(int id) { return std::erase(quickAccess, id) > 0; }

bool RibbonCustomization::HasQuickAccess(int id) const {
  return std::find(quickAccess.begin(), quickAccess.end(), id) != quickAccess.end();
}

bool RibbonCustomization::IsCategoryHidden(int index) const {
  return std::find(hiddenCategories.begin(), hiddenCategories.end(), index) != hiddenCategories.end();
}

void RibbonCustomization::SetCategoryHidden(int index, bool hidden) {
  // Erasing first prevents a second entry, and sorting makes the order of hiding irrelevant when
  // two customizations are compared.
  std::erase(hiddenCategories, index);
  if (hidden) {
    hiddenCategories.push_back(index);
    std::sort(hiddenCategories.begin(), hiddenCategories.end());
  }
}

RibbonCustomization DefaultRibbonCustomization(const CommandCatalogue& commands) {
  RibbonCustomization customization;
  for (const QuickAccessDefault& quick : commands.quickAccessDefaults)
    if (quick.shown) customization.quickAccess.push_back(quick.id);
  return customization;
}

RibbonCustomization LoadRibbonCustomization(const CommandCatalogue& commands, const platform::SettingsStore& settings) {
  const std::wstring& section = commands.settingsSection;
  RibbonCustomization customization = DefaultRibbonCustomization(commands);
  // An empty toolbar can be a stored choice, so the value's presence, not its length, decides
  // whether the defaults give way.
  if (settings.HasValue(section, kQuickAccessValue)) {
    customization.quickAccess.clear();
    for (int id : ReadIntList(settings.GetBinary(section, kQuickAccessValue)))
      customization.AddQuickAccess(commands, id);
  }
  for (int index : ReadIntList(settings.GetBinary(section, kHiddenCategoriesValue)))
    if (index >= 0 && index < commands.categoryCount) customization.SetCategoryHidden(index, true);
  return customization;
}

bool SaveRibbonCustomization(const CommandCatalogue& commands, platform::SettingsStore& settings,
                             const RibbonCustomization& customization) {
  const std::vector<std::int32_t> quick(customization.quickAccess.begin(), customization.quickAccess.end());
  const std::vector<std::int32_t> hidden(customization.hiddenCategories.begin(), customization.hiddenCategories.end());
  bool ok = settings.WriteBinary(commands.settingsSection, kQuickAccessValue, ArchiveIntList(quick));
  // With &= the second list is written even when the first write failed.
  ok &= settings.WriteBinary(commands.settingsSection, kHiddenCategoriesValue, ArchiveIntList(hidden));
  return ok;
}
