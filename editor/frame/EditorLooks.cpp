/*
 * Builds the table of looks once, on first use, and finds a look in it by its menu command.
 */
#include "editor/frame/EditorLooks.h"

const std::vector<EditorLook>& EditorLooks() {
  static const std::vector<EditorLook> looks = [] {
    std::vector<EditorLook> list{{32836, L"", L"Office 2007 Gray", L"Office 2007 Gray"}};
    // Within a submenu the theme's full name is the group and the menu text joined by a space, so
    // "Office 2010" and "Blue" give "Office 2010 Blue".
    auto group = [&](const std::wstring& name, std::initializer_list<std::pair<int, std::wstring>> members) {
      for (const auto& [command, text] : members) list.push_back({command, name, text, name + L" " + text});
    };
    group(L"Office 2010", {{32831, L"Blue"}, {32832, L"Silver"}, {32833, L"Dark Gray"}});
    list.push_back({32834, L"", L"Visual Studio 2010 (Dark Blue)", L"Visual Studio 2010 (Dark Blue)"});
    list.push_back({32835, L"", L"Gray/Blue (Carbon)", L"Gray/Blue (Carbon)"});
    list.push_back({32830, L"", L"Visual Studio 2012 Black", L"Visual Studio 2012 Black"});
    group(L"Office 2013", {{32828, L"White"}, {32829, L"Light Gray"}});
    group(L"Office 2016", {{32837, L"White"}, {32838, L"Colorful"}, {32839, L"Dark Gray"}, {32840, L"Black"}});
    group(L"Office 2019", {{32841, L"White"}, {32842, L"Colorful"}, {32843, L"Dark Gray"}, {32844, L"Black"}});
    group(L"Visual Studio 2019", {{133, L"Light"}, {134, L"Dark"}, {135, L"Blue"}});
    return list;
  }();
  return looks;
}

const EditorLook* EditorLookByCommand(int command) {
  // The pointer returned leads into the static list, which does not change once built, so callers
  // may keep it but do not own it.
  for (const EditorLook& look : EditorLooks())
    if (look.command == command) return &look;
  return nullptr;
}
