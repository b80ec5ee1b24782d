#pragma once
// What a ribbon's Customize dialog offers: its three command groups, the names
// it lists the commands by, and the user's Quick Access Toolbar and hidden
// ribbon tabs, kept in the program's settings. Each program describes its own
// commands in a catalogue; the model and the dialog are the same for both.

#include <functional>
#include <string>
#include <vector>

namespace platform {
class SettingsStore;
}

// The groups both pages choose commands from, in this order.
enum class CommandGroup { kPopular, kNotInRibbon, kAll };
inline constexpr const wchar_t* kCommandGroupNames[] = {L"Popular Commands", L"Commands not in the Ribbon",
                                                        L"All Commands"};

// A command the Quick Access Toolbar holds at first, shown or only offered in its menu.
struct QuickAccessDefault {
  int id = 0;
  bool shown = false;
};

// One program's commands as its Customize dialog lists them.
struct CommandCatalogue {
  std::vector<int> popular;    // in their fixed order
  std::vector<int> onRibbon;   // on the ribbon's tabs, tab row and application menu
  std::vector<int> elsewhere;  // reached otherwise (keys, the toolbar)
  std::vector<QuickAccessDefault> quickAccessDefaults;
  int categoryCount = 0;        // the ribbon's tabs
  std::wstring settingsSection;  // where the customization is kept
  // The name a command is listed by; empty for an id that is no command to list.
  std::function<std::wstring(int id)> name;
  // The tooltip of a Quick Access button; may be empty.
  std::function<std::wstring(int id)> tip;
};

// The group's command ids: the popular ones in their fixed order, the others by name.
std::vector<int> CommandsOf(const CommandCatalogue& commands, CommandGroup group);
// A menu or element text without its "&" key marks, line breaks and closing dots.
std::wstring WithoutKeyMarks(std::wstring text);

struct RibbonCustomization {
  std::vector<int> quickAccess;       // the Quick Access Toolbar's commands, in order
  std::vector<int> hiddenCategories;  // indexes of the ribbon tabs not shown

  // Adds the command at the end unless it is there already or unknown; true when added.
  bool AddQuickAccess(const CommandCatalogue& commands, int id);
  bool RemoveQuickAccess(int id);
  bool HasQuickAccess(int id) const;
  bool IsCategoryHidden(int index) const;
  void SetCategoryHidden(int index, bool hidden);
  bool operator==(const RibbonCustomization&) const = default;
};

// The first start's customization: the default Quick Access Toolbar, every tab shown.
RibbonCustomization DefaultRibbonCustomization(const CommandCatalogue& commands);
// What the settings keep; the defaults where nothing (or nothing readable) is kept.
RibbonCustomization LoadRibbonCustomization(const CommandCatalogue& commands, const platform::SettingsStore& settings);
bool SaveRibbonCustomization(const CommandCatalogue& commands, platform::SettingsStore& settings,
                             const RibbonCustomization& customization);
