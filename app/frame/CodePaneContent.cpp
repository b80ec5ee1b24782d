/*
 * Builds what the panes show for the selected strategy; without a project or a selection the
 * default content or the bare name comes back.
 */
#include "app/frame/CodePaneContent.h"

#include "files/CVarkelDoc.h"
#include "platform/EventLock.h"

CodePaneContent CodePaneContentOf(CVarkelDoc* project) {
  CodePaneContent content;
  if (project == nullptr) return content;
  // Taken before the selection is looked up, because the strategy pointer is read until the spans
  // are made.
  platform::EventLock lock(project->resultsLock);
  const GPGenome* strategy = project->SelectedStrategy();
  if (strategy == nullptr) return content;
  // Shown with "\n" line breaks only, so that span positions match the display.
  content.text = strategy->CodeText;
  std::erase(content.text, L'\r');
  content.codeType = strategy->CodeTextType;
  content.spans = HighlightCode(content.text, content.codeType, kCodePaneHighlightRules);
  return content;
}

std::wstring SelectedStrategyCaption(const std::wstring& name, CVarkelDoc* project) {
  if (project == nullptr) return name;
  const GPGenome* strategy = project->SelectedStrategy();
  if (strategy == nullptr) return name;
  return name + L" (" + std::to_wstring(strategy->MemberNumber) + L")";
}
