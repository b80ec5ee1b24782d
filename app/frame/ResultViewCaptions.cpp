/*
 * Makes captions from the project's current selection and falls back to the plain name when there
 * is none.
 */
#include "app/frame/ResultViewCaptions.h"

#include "build/GPPopulation.h"
#include "files/CVarkelDoc.h"

std::wstring ResultsListCaption(const std::wstring& name, CVarkelDoc* project, bool topResults) {
  if (project == nullptr) return name;
  const GPPopulation& list = topResults ? project->topResults : project->buildResults;
  // Each list keeps its own index, so the two captions do not depend on each other.
  const std::int32_t selected = topResults ? project->selectedTop : project->selectedBuild;
  // In an empty list even index 0 fails this test.
  if (selected < 0 || selected >= list.members.count) return name;
  return name + L" (" + std::to_wstring(list.members[selected].MemberNumber) + L")";
}

std::wstring TradingOrdersCaption(CVarkelDoc* project) {
  const GPGenome* selected = project != nullptr ? project->SelectedStrategy() : nullptr;
  if (selected == nullptr) return L"Trading Orders";
  return L"Trading Orders: Strategy #" + std::to_wstring(selected->MemberNumber);
}
