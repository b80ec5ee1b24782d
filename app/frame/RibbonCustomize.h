#pragma once
// What the ribbon's Customize dialog offers: its three command groups, the
// names it lists the commands by, and the user's Quick Access Toolbar and
// hidden ribbon tabs, kept with the window's layout.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class SettingsStore;
}

// The groups both pages choose commands from, in this order.
enum class CommandGroup { kPopular, kNotInRibbon, kAll };
inline constexpr const wchar_t* kCommandGroupNames[] = {L"Popular Commands", L"Commands not in the Ribbon",
                                                        L"All Commands"};

// The group's command ids: the popular ones in their fixed order, the others by name.
std::vector<int> CommandsOf(CommandGroup group);
// The name a command is listed by: its tooltip title, else its text without key tips.
std::wstring CommandName(int id);

struct RibbonCustomization {
  std::vector<int> quickAccess;       // the Quick Access Toolbar's commands, in order
  std::vector<int> hiddenCategories;  // indexes of the ribbon tabs not shown

  // Adds the command at the end unless it is there already or unknown; true when added.
  bool AddQuickAccess(int id);
  bool RemoveQuickAccess(int id);
  bool IsCategoryHidden(int index) const;
  void SetCategoryHidden(int index, bool hidden);
  bool operator==(const RibbonCustomization&) const = default;
};

// The first start's customization: the default Quick Access Toolbar, every tab shown.
RibbonCustomization DefaultRibbonCustomization();
// What the settings keep; the defaults where nothing (or nothing readable) is kept.
RibbonCustomization LoadRibbonCustomization(const platform::SettingsStore& settings);
bool SaveRibbonCustomization(platform::SettingsStore& settings, const RibbonCustomization& customization);
