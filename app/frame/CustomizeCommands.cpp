/*
 * Collects the commands of the ribbon, the application menus, the accelerators and the quick
 * access bar into one catalogue, and finds the name each is listed by. The catalogue is put
 * together on the first request from the ribbon's tables and then shared; it carries CommandName
 * and a tip function with it, so names and tips are looked up when asked for.
 */
#include "app/frame/CustomizeCommands.h"

#include <map>

#include "app/frame/CommandIds.h"
#include "app/frame/RibbonLayout.h"
#include "core/SharedGlobals.h"

namespace {

// Framework commands that the string table of the program does not name.
const std::map<int, std::wstring>& FrameworkNames() {
  static const std::map<int, std::wstring> names = {
      {cmd::kPrint, L"Print"},     {cmd::kQuickPrint, L"Quick Print"},   {cmd::kPrintPreview, L"Print Preview"},
      {cmd::kUndo, L"Undo"},       {cmd::kCut, L"Cut"},                  {cmd::kCopy, L"Copy"},
      {cmd::kPaste, L"Paste"},     {cmd::kHelp, L"Help"},                {cmd::kContextHelp, L"Context Help"},
      {cmd::kAbout, L"About Varkel"}, {cmd::kClone, L"Clone"}};
  return names;
}

// Labels and elements with id 0 are left out because they run no command. An id found in several
// places is added each time.
std::vector<int> RibbonCommandIds() {
  std::vector<int> ids;
  for (const RibbonCategory& category : ribbon::Categories())
    for (const RibbonPanel& panel : category.panels)
      for (const RibbonElement& element : panel.elements)
        if (element.id != 0 && element.kind != RibbonElementKind::Label) ids.push_back(element.id);
  for (const RibbonMenuItem& item : ribbon::ApplicationMenu()) ids.push_back(item.id);
  for (const RibbonMenuItem& item : ribbon::ApplicationMenuBottom()) ids.push_back(item.id);
  ids.push_back(cmd::kAbout);
  ids.push_back(cmd::kHelpFinder);
  return ids;
}

}  // namespace

// The first source with a text wins: the prompt's title, FrameworkNames, the ribbon element, then
// the two application menus. An id that none of them knows gives an empty string.
std::wstring CommandName(int id) {
  const ribbon::CommandPrompt prompt = ribbon::PromptOf(id);
  if (!prompt.title.empty()) return prompt.title;
  if (const auto found = FrameworkNames().find(id); found != FrameworkNames().end()) return found->second;
  if (const RibbonElement* element = ribbon::FindElement(id); element != nullptr && !element->text.empty())
    return WithoutKeyMarks(element->text);
  // Pointers let one loop walk both menus without copying them.
  for (const auto* items : {&ribbon::ApplicationMenu(), &ribbon::ApplicationMenuBottom()})
    for (const RibbonMenuItem& item : *items)
      if (item.id == id) return WithoutKeyMarks(item.text);
  return {};
}

const CommandCatalogue& MainCommandCatalogue() {
  // The lambda runs once, on the first call, so later changes to the ribbon's tables would not
  // reach the catalogue.
  static const CommandCatalogue commands = [] {
    CommandCatalogue c;
    c.popular = {cmd::kNewProject, cmd::kOpenProject, cmd::kSaveProject, cmd::kPrintPreview, cmd::kQuickPrint, cmd::kUndo};
    c.onRibbon = RibbonCommandIds();
    for (const Accelerator& accelerator : ribbon::Accelerators()) c.elsewhere.push_back(accelerator.command);
    for (const ribbon::QuickAccessCommand& quick : ribbon::QuickAccessDefaults())
      c.quickAccessDefaults.push_back({quick.id, quick.shown});
    c.categoryCount = static_cast<int>(ribbon::Categories().size());
    c.settingsSection = kSettingsSection;
    c.name = CommandName;
    c.tip = [](int id) {
      const ribbon::CommandPrompt prompt = ribbon::PromptOf(id);
      // Without a title the description stands alone, which avoids a tip that begins with an empty
      // line.
      return prompt.title.empty() ? prompt.description : prompt.title + L"\n" + prompt.description;
    };
    return c;
  }();
  return commands;
}
